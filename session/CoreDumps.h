#pragma once

namespace session {

// For the programs that own their process (r10-host, r10-batch): the process holds the
// user's and the role's passwords in memory once a session is set up, so no core file is
// written for it (RLIMIT_CORE 0, which cannot be raised again) and it is no longer
// dumpable, so other processes of the same user cannot attach to it or read its memory
// either. The module never calls it: in a host's process this is the host's decision (see
// the README). Safe to call more than once. Returns false when the system refused one of
// the two.
bool keepSecretsOutOfCoreDumps();

} // namespace session
