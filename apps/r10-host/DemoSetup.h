#pragma once

#include <QByteArray>

namespace r10host {

// The demo plant database under the user's data folder (~/.local/share/r10ph): created
// with generated passwords on first use, with a connection block and a settings file that
// only the user can read. Points the module's settings at the demo's role password (through
// R10_CONFIG) and returns the connection block. Throws std::exception on failure.
QByteArray prepareDemo();

} // namespace r10host
