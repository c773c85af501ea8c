#pragma once

#include <QByteArray>

namespace apps {

// The demo plant database under the user's data folder (~/.local/share/r10ph/demo-plant.db),
// created on first use with random passwords, which are kept beside it for this user alone
// (demo-plant.db.credentials, in a folder only the user may enter): programs started on the
// demo at the same time share its accounts, and none changes them under another. The
// connection block is returned in memory and the role password reaches the module through
// this process's environment (R10_ROLE_PASSWORD), which the module reads when its session is
// made, after this. Set-ups wait for one another; a lock on the database held past the busy
// wait is an error, never a reason to make the file anew. program names the caller in the
// one line this writes to standard error. Throws std::exception on failure.
// With month, the demo plant of a month of slaughter days (DemoOptions::month), in its own
// file beside the other (demo-plant-month.db).
QByteArray prepareDemo(const char* program, bool month = false);

} // namespace apps
