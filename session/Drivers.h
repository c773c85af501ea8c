#pragma once

namespace oracle {
struct OracleOptions;
}

namespace session {

struct SessionSettings;

// Makes the database drivers known to the data-access layer: the embedded plant database
// for "file:" URIs, then the plant's Oracle server (through the Oracle Client) for any other
// service name. Safe to call more than once.
void registerDrivers();

// The Oracle driver's options from the installation settings (the call timeout).
oracle::OracleOptions oracleOptions(const SessionSettings& settings);

} // namespace session
