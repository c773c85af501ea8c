#pragma once

// What tests and benchmarks ask the ODPI-C test double directly. The double is loaded in
// place of ODPI-C (LD_LIBRARY_PATH), so a program reaches these through dlsym; see
// DoubleHandle.h for the typed way.

#include <cstdint>

extern "C" {
// Round trips the server would have seen since the last reset: executions (single or array)
// and fetches that had to go back for more rows. The reset clears the last call timeout too.
std::uint64_t r10double_executions();
std::uint64_t r10double_fetchTrips();
void r10double_resetCounts();
// Every open session ends as a dropped network ends it: their next call fails with
// ORA-03113 and they report themselves unhealthy.
void r10double_dropSessions();
// New connections fail with this server text until called with null.
void r10double_refuseConnections(const char* message);
// The next execution on any session takes longer than any call timeout.
void r10double_stallNextCall();
// The call timeout (ms) last set on a connection, 0 when none was.
std::uint32_t r10double_lastCallTimeout();
// The connect string of a plant database file, in the double's Easy Connect form.
// Returns the needed length; writes at most size bytes (with the terminating zero).
std::uint32_t r10double_connectString(const char* path, char* out, std::uint32_t size);
}
