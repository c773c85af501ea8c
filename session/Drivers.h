#pragma once

namespace session {

// Makes the database drivers known to the data-access layer: the embedded plant database
// for "file:" URIs. Any other service name is an Oracle connect string, for which this
// build carries no client library, so connecting to one fails with the server's ORA-12154.
// Safe to call more than once.
void registerDrivers();

} // namespace session
