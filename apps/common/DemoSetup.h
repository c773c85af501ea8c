#pragma once

#include <QByteArray>

namespace apps {

// The demo plant database under the user's data folder (~/.local/share/r10ph/demo-plant.db),
// created on first use. Every run gives the demo's accounts fresh random passwords, so no
// password is ever written to disk: the connection block is returned in memory and the
// role password reaches the module through this process's environment (R10_ROLE_PASSWORD),
// which the module reads when its session is made, after this. program names the caller
// in the one line this writes to standard error. Throws std::exception on failure.
// With month, the demo plant of a month of slaughter days (DemoOptions::month), in its own
// file beside the other (demo-plant-month.db).
QByteArray prepareDemo(const char* program, bool month = false);

} // namespace apps
