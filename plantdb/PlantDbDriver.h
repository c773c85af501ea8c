#pragma once

// The embedded stand-in of the plant's Oracle database as a db::Driver. It serves the
// connection parameters whose Database (the connection block's "SERVER NAME") is a SQLite
// URI, "file:...", naming an existing plant database file (see PlantDatabase.h to create
// one). Statements arrive in the server's dialect and are translated per connection.
//
// Connection parameters: Database (the URI), User_Name, Password. The URI may carry
// clock_offset=<seconds> or clock=<YYYY-MM-DDTHH:MM:SS> to shift or pin the server clock
// (SYSDATE) for tests; R10_PLANTDB_CLOCK_OFFSET in the environment does the same.

#include "platform/db/Driver.h"

namespace plantdb {

class PlantDbDriver : public db::Driver {
public:
    bool accepts(const db::ConnectionParams& params) const override;
    // Throws db::Error: "ORA-12154: ..." naming the file when it is missing or not a plant
    // database; "ORA-01017: invalid username/password; logon denied" for bad credentials.
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams& params) override;
};

// True when the text is a URI this driver serves ("file:" prefix).
bool isPlantDbUri(const QString& database);

// The "file:" URI for a database file path (made absolute, special characters escaped).
QString plantDbUri(const QString& path);

} // namespace plantdb
