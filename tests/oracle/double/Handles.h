#pragma once

// The double's handles behind ODPI-C's opaque types. Each is reference counted as ODPI-C's
// are: a statement keeps its connection, a bound variable stays with its statement.

#include "platform/db/Driver.h"

#include <QByteArray>
#include <dpi.h>
#include <memory>

class DoubleParser;
#include <string>
#include <vector>

struct dpiContext {
    int magic = 0x0d1c;
};

struct DoubleRef {
    int refs = 1;
};

struct dpiConn : DoubleRef {
    std::unique_ptr<db::DriverConnection> plant;
    QString file;                         // the plant database file
    std::shared_ptr<DoubleParser> parser; // made on the first parse-only execution
    // The server side is gone (a dropped network, a killed session); the client learns it on
    // its next round trip, as OCI does.
    bool dropped = false;
    // ODPI-C's dead session: found lost on a round trip; every later call is DPI-1010.
    bool dead = false;
    // The server discarded the session's package state; its next execution says so.
    bool packageStateDiscarded = false;
    std::uint32_t callTimeout = 0;
    // Rows changed since the session's last commit or rollback.
    std::uint64_t uncommittedRows = 0;
};

struct dpiVar : DoubleRef {
    dpiOracleTypeNum oracleType = 0;
    dpiNativeTypeNum nativeType = 0;
    std::uint32_t size = 0;
    std::vector<dpiData> data;
    std::vector<QByteArray> bytes;
};

// A fetched ROWID: its text, valid until the statement's next fetch.
struct dpiRowid : DoubleRef {
    QByteArray text;
};

struct BatchError {
    std::uint32_t row = 0;
    int code = 0;
    QByteArray message;
};

struct dpiStmt : DoubleRef {
    dpiConn* conn = nullptr;
    QString sql;
    uint16_t type = DPI_STMT_TYPE_UNKNOWN; // DPI_STMT_TYPE_*
    bool query = false;
    std::vector<QByteArray> bindNames; // as the server reports them: upper case, distinct
    std::uint32_t bindOccurrences = 0; // OCI's bind positions
    std::vector<dpiVar*> bound;        // by bind name, null while unbound
    std::uint32_t fetchArraySize = 100;
    std::uint32_t prefetchRows = 2;

    // An executed query: its described columns and the rows the server would send.
    bool executed = false;
    std::vector<db::ColumnInfo> columns;
    std::vector<dpiDataTypeInfo> types; // as Oracle describes the columns
    std::vector<QByteArray> columnNames;
    std::vector<dpiOracleTypeNum> defined; // 0: the column's own type
    std::vector<std::vector<db::Value>> rows;
    std::size_t delivered = 0;  // rows that reached the client so far
    std::size_t next = 0;       // the row the next fetch returns
    bool endSeen = false;       // the server said no rows remain
    std::size_t buffered = 0;   // rows OCI handed to ODPI-C's own buffer (DoubleNetwork.cpp)
    bool hasRowsToFetch = true; // ODPI-C's: no OCI_NO_DATA yet
    std::vector<dpiData> current;
    std::vector<QByteArray> currentBytes;
    std::vector<dpiRowid> currentRowids;

    std::vector<BatchError> batchErrors;
};

// Every public function starts with one: ODPI-C clears the thread's last error at the start
// of each call, so an error never outlives the next call. It also adds the call's time to
// the double's own (r10double_nanosInside), so a benchmark can tell the driver's time from
// the server stand-in's.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::int64_t start_;
    bool outer_;
};
// The error of the thread's last failed call, as dpiContext_getError reports it. The code is
// the ORA number the message starts with, 0 for ODPI-C's own DPI-nnnn texts.
int failWith(const QString& message, std::uint32_t offset = 0);
void fillError(dpiErrorInfo* info, int code, const QByteArray& message, std::uint32_t offset);
int oracleCode(const QString& message);

// ODPI-C's checks before a call on a connection or its statements: DPI-1010 once the
// session was found dead. True when the call may go on; otherwise rc holds the failure.
bool connected(const dpiConn* conn, int& rc);
// A call that reaches the server: on a dropped session it finds the loss, marks the session
// dead and fails as ODPI-C 4.6 does (DPI-1080, code 0). True when the server answered.
bool reachServer(dpiConn* conn, int& rc);
// The server's end of a session (release, drop): what it had not committed is rolled back.
void endServerSession(dpiConn& conn);

inline constexpr int kDefaultClientVersion = 19;
inline constexpr int kDefaultClientRelease = 19;

// Counters and switches the control functions read and set.
struct DoubleState {
    std::uint64_t executions = 0;
    std::uint64_t fetchTrips = 0;
    std::vector<dpiConn*> open;
    QByteArray refusal;
    bool stall = false;
    std::uint32_t lastCallTimeout = 0;
    std::uint64_t rolledBackRows = 0; // uncommitted rows of sessions that ended
    // The Oracle Client the double poses as (version and release).
    int clientVersion = kDefaultClientVersion;
    int clientRelease = kDefaultClientRelease;
    std::uint64_t nanosInside = 0; // time spent in the double's functions
    long debugLevel = -1;          // DPI_DEBUG_LEVEL as read at the first context; -1 before
    // Result columns (by name, upper case) described as other server types.
    std::vector<std::pair<QByteArray, QByteArray>> declared;
};
DoubleState& doubleState();
