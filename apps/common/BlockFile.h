#pragma once

#include <QByteArray>
#include <QString>

namespace apps {

// Reads a connection block file (--block). The block carries the database password, so a
// file other users may read or change is refused, as ssh and libpq refuse theirs: the
// message says how to mend it. Throws std::runtime_error when the file is refused or cannot
// be read.
QByteArray readBlockFile(const QString& path);

// The connection block a program was given: the demo's (prepared now, see prepareDemo) or
// the file's; with demoMonth, the month demo's. Throws std::runtime_error like the two it
// calls.
QByteArray connectionBlock(bool demo, const QString& path, const char* program,
                           bool demoMonth = false);

} // namespace apps
