#pragma once

#include <QByteArray>
#include <QString>

namespace apps {

// The group of the plant's installation: the service's account and the inspectors.
inline constexpr const char* kPlantGroup = "r10ph";

// Reads a connection block file (--block). The block carries the database password, so a
// file other users may read or change is refused, as ssh and libpq refuse theirs: the
// message says how to mend it. One sharing is allowed: the plant's block, owned by root and
// readable (not writable) by the plant's group (root:r10ph, mode 640), which the service and
// the inspectors of that group use. plantGroup names that group (tests pass another).
// Throws std::runtime_error when the file is refused or cannot be read.
QByteArray readBlockFile(const QString& path,
                         const QString& plantGroup = QString::fromLatin1(kPlantGroup));

// The block a program uses when given none: the user's own (~/.config/r10ph/block) when
// there is one, else the plant's (/etc/r10ph/block).
QString defaultBlockFile();

// The connection block a program was given: the demo's (prepared now, see prepareDemo) or
// the file's; with demoMonth, the month demo's. Throws std::runtime_error like the two it
// calls.
QByteArray connectionBlock(bool demo, const QString& path, const char* program,
                           bool demoMonth = false);

} // namespace apps
