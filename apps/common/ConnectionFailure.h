#pragma once

#include <QString>

namespace apps {

// Where a program's connection came from, to name what the inspector should check.
struct ConnectionSource {
    QString blockFile;  // the --block file; empty for the demo plant
    QString serverName; // SERVER NAME of the block (a file: URI for the embedded plant)
    QString userName;   // USER NAME of the block
};

// A failed connection told in Portuguese: what could not be done, what to check for that
// kind of failure (the database file, the user and password, the role's settings, the
// Oracle Client, the server's name), then the server's own text unchanged. One line, for a
// scheduler's log as well as for a message box.
QString explainConnectionFailure(const QString& serverText, const ConnectionSource& source);

} // namespace apps
