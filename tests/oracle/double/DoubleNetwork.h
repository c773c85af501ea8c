#pragma once

// The network between the client and the plant's server, and the rows each round trip
// carries, as OCI and ODPI-C 4.6 batch them. Every call the server answers is one round
// trip: counted, and, when a round-trip time is set (r10double_setRoundTripMs, or
// R10_DOUBLE_ROUND_TRIP_MS in the environment when the double loads), waited for.

#include <cstdint>

struct dpiStmt;

// One round trip to the server and back.
void networkRoundTrip();
// A new session's log-on: the network's and the authentication's round trips.
void networkConnect();
// The trip counter starts again (r10double_resetCounts).
void resetNetworkCounts();

// A query's execution came back: the rows OCI prefetched with it are at the client.
void prefetchWithExecute(dpiStmt& stmt);
// ODPI-C's dpiStmt_fetch found its own buffer used up while rows may remain: it asks OCI
// for the next array. Goes to the server only for rows OCI does not hold; false (rc set)
// when that trip found the session lost.
bool fetchNextArray(dpiStmt& stmt, int& rc);
