#pragma once

// What tests and benchmarks ask the ODPI-C test double directly. The double is loaded in
// place of ODPI-C (LD_LIBRARY_PATH), so a program reaches these through dlsym; see
// DoubleHandle.h for the typed way.

#include <cstdint>

extern "C" {
// Round trips the server would have seen since the last reset: executions (single or array,
// commits and rollbacks among them) and fetches that had to go back for more rows. The reset
// clears the last call timeout, the rolled back rows, the time inside, the client version
// and the columns
// described as other types too.
std::uint64_t r10double_executions();
std::uint64_t r10double_fetchTrips();
void r10double_resetCounts();
// Every round trip since the last reset: the executions and fetch trips above, and each
// session's log-on (counted as several trips) and log-off. See DoubleNetwork.cpp for what
// costs a trip.
std::uint64_t r10double_roundTrips();
// From now on each round trip also takes this long (0, the default, for none); a process
// started with R10_DOUBLE_ROUND_TRIP_MS in its environment starts with that value.
void r10double_setRoundTripMs(unsigned ms);
// Nanoseconds spent inside the double's dpi* functions since the last reset: the server
// stand-in's share of a run (the embedded server's work and the double's own copying).
std::uint64_t r10double_nanosInside();
// Every open session ends as a dropped network ends it, and the server rolls back what each
// had not committed. The client learns it as ODPI-C 4.6 does: the next call that reaches the
// server (an execution, a fetch that needs more rows, a commit) fails with "DPI-1080:
// connection was closed by ORA-3113" (code 0) and marks the session dead; every later call
// on it fails with "DPI-1010: not connected". Until then the session reports itself healthy.
void r10double_dropSessions();
// The server discards the package state of every live session, as a recompiled package
// makes it: the next execution on each fails with Oracle's ORA-04068 stack (ORA-04061,
// ORA-04065, ORA-06508 after it), and from then on ZERIM.PKG_ZERIM.GET_EMPRESA answers NULL
// on that session, which stays alive, until SET_EMPRESA runs again.
void r10double_discardPackageState();
// Rows the open sessions changed and have not committed (nor rolled back).
std::uint64_t r10double_uncommittedRows();
// Rows sessions changed and never committed, thrown away when the session ended (closed,
// dropped) or rolled back, since the last reset. The embedded database keeps them: the count
// is how a test sees work that Oracle would have lost.
std::uint64_t r10double_rolledBackRows();
// New connections fail with this server text until called with null.
void r10double_refuseConnections(const char* message);
// The next execution on any session takes longer than any call timeout.
void r10double_stallNextCall();
// The Oracle Client version the double poses as (19.19 until told otherwise); before 18.1
// dpiConn_setCallTimeout fails with ODPI-C's DPI-1050, as it does on such a client.
void r10double_setClientVersion(int version, int release);
// From now on, result columns of this name (any query) are described as a column declared
// so on the server, and their values handed over as ODPI-C hands that type: "CHAR(n)",
// "ROWID", "FLOAT(n)", "NUMBER", "NUMBER(p)", "NUMBER(p,s)", "TIMESTAMP WITH TIME ZONE"
// (values "YYYY-MM-DD HH:MM:SS[.f] +HH:MM"), "NCLOB". A null column forgets them all.
void r10double_describeColumnAs(const char* column, const char* declaration);
// DPI_DEBUG_LEVEL as the double read it when the process made its first context (ODPI-C
// reads it then, once); -1 before. With bit 16 set, every prepared statement is printed.
long r10double_debugLevel();
// The call timeout (ms) last set on a connection, 0 when none was.
std::uint32_t r10double_lastCallTimeout();
// The connect string of a plant database file, in the double's Easy Connect form.
// Returns the needed length; writes at most size bytes (with the terminating zero).
std::uint32_t r10double_connectString(const char* path, char* out, std::uint32_t size);
}
