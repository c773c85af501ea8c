// The double's network. What is modelled, and why:
//
// - Every call the server answers costs one round trip: a log-on (several, see below), an
//   execution (a query's, a DML's or a PL/SQL block's, an array DML's however many rows it
//   carries, a describe, a parse), each fetch that needs rows the client does not hold, a
//   commit, a rollback, and the log-off when the last reference to a session goes. Calls
//   ODPI-C answers from the client's own state cost none: preparing (ODPI-C prepares
//   through OCI's statement cache, and OCI sends the text with the execution), binds,
//   defines, column descriptions after an execution, a session's health flag, the error.
//   COMMIT_ON_SUCCESS commits in the execution's own trip.
// - The rows (ODPI-C 4.6, src/dpiStmt.c and src/dpiOci.c): before a query's execution
//   ODPI-C sets OCI's prefetch to the statement's prefetch rows (DPI_DEFAULT_PREFETCH_ROWS,
//   2), so that many rows come back with the execution itself; it then sets OCI's prefetch
//   to 0 for the rest of the cursor, so each later trip brings exactly the rows asked for.
//   dpiStmt_fetch hands rows from ODPI-C's own buffer; when that is used up and rows may
//   remain it calls OCIStmtFetch2 for the fetch array size (DPI_DEFAULT_FETCH_ARRAY_SIZE,
//   100): OCI hands what it holds first and goes to the server only for the rest of the
//   array. A server that returns fewer rows than asked has reached the end and says so in
//   the same reply; OCIStmtFetch2 then answers OCI_NO_DATA with the rows it has, and ODPI-C
//   marks the cursor exhausted and never asks again. A reply that fills the request exactly
//   leaves the end unknown, and learning it costs one more trip: a query of n rows comes in
//   one trip (its execution) only when n is below the prefetch rows.
// - A log-on is counted as kConnectTrips trips: the transport's connect and the protocol
//   and character-set negotiations, then the two steps of the password authentication.
//   That is an estimate of OCI's behaviour (ODPI-C only calls OCISessionGet), kept apart
//   from the statements' trips in what the benchmarks print.
// - No bandwidth: a trip costs its time whatever it carries; at the plant's sizes (a few
//   MB a register) the latency, not the volume, is what a company network adds.
#include "DoubleNetwork.h"

#include "DoubleControl.h"
#include "Handles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kConnectTrips = 5;

unsigned initialRoundTripMs() {
    const char* env = std::getenv("R10_DOUBLE_ROUND_TRIP_MS");
    return env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 0;
}

std::atomic<unsigned>& roundTripMs() {
    static std::atomic<unsigned> ms{initialRoundTripMs()};
    return ms;
}

std::atomic<std::uint64_t>& trips() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

} // namespace

void networkRoundTrip() {
    ++trips();
    if (const unsigned ms = roundTripMs(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void networkConnect() {
    for (int i = 0; i < kConnectTrips; ++i)
        networkRoundTrip();
}

void resetNetworkCounts() {
    trips() = 0;
}

void prefetchWithExecute(dpiStmt& stmt) {
    const std::size_t asked = stmt.prefetchRows;
    stmt.delivered = std::min(asked, stmt.rows.size());
    stmt.endSeen = asked > 0 && stmt.delivered < asked;
    stmt.buffered = 0;
    stmt.hasRowsToFetch = true;
}

bool fetchNextArray(dpiStmt& stmt, int& rc) {
    const std::size_t array = stmt.fetchArraySize;
    const std::size_t held = stmt.delivered - stmt.buffered; // in OCI's prefetch buffer
    if (held < array && !stmt.endSeen) {
        if (!reachServer(stmt.conn, rc))
            return false;
        ++doubleState().fetchTrips;
        const std::size_t asked = array - held;
        const std::size_t got = std::min(asked, stmt.rows.size() - stmt.delivered);
        stmt.delivered += got;
        stmt.endSeen = got < asked;
    }
    const std::size_t handed = std::min(array, stmt.delivered - stmt.buffered);
    stmt.buffered += handed;
    // Fewer rows than the array: OCI_NO_DATA, and ODPI-C asks no more.
    stmt.hasRowsToFetch = handed == array;
    return true;
}

extern "C" {

std::uint64_t r10double_roundTrips() {
    return trips();
}

void r10double_setRoundTripMs(unsigned ms) {
    roundTripMs() = ms;
}
}
