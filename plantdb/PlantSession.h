#pragma once

#include "plantdb/dialect/Translator.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace plantdb {

// The server clock of a session. By default the machine's clock; a test (or a demo that
// wants to show the module's clock check) can shift it or pin it, through the database
// URI ("file:plant.db?clock_offset=-7200", "file:plant.db?clock=2026-12-15T08:00:00") or
// the environment variable R10_PLANTDB_CLOCK_OFFSET (seconds, signed). The URI wins.
struct ServerClock {
    qint64 offsetSeconds = 0;
    std::optional<QDateTime> fixed;

    // The server's date and time, without fractions of a second.
    QDateTime now() const;
};

// What one connection's session remembers, as a server session does: its user, language
// settings, company and enabled role.
struct PlantSession {
    dialect::SessionState state;   // user and NLS settings, read by the dialect's built-ins
    std::optional<double> company; // ZERIM.PKG_ZERIM.SET_EMPRESA; null until set
    QString enabledRole;           // empty until SET ROLE succeeds
    ServerClock clock;
};

} // namespace plantdb
