#pragma once

namespace session {

// The process holds the user's and the role's passwords in memory once a session is set
// up: no core file is written for it (RLIMIT_CORE 0) and it is no longer dumpable, so
// other processes of the same user cannot attach to it or read its memory either. Safe to
// call more than once. Returns false when the system refused one of the two.
bool keepSecretsOutOfCoreDumps();

} // namespace session
