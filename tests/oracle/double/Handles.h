#pragma once

// The double's handles behind ODPI-C's opaque types. Each is reference counted as ODPI-C's
// are: a statement keeps its connection, a bound variable stays with its statement.

#include "platform/db/Driver.h"

#include <QByteArray>
#include <dpi.h>
#include <memory>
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
    bool healthy = true;
    std::uint32_t callTimeout = 0;
};

struct dpiVar : DoubleRef {
    dpiOracleTypeNum oracleType = 0;
    dpiNativeTypeNum nativeType = 0;
    std::uint32_t size = 0;
    std::vector<dpiData> data;
    std::vector<QByteArray> bytes;
};

struct BatchError {
    std::uint32_t row = 0;
    int code = 0;
    QByteArray message;
};

struct dpiStmt : DoubleRef {
    dpiConn* conn = nullptr;
    QString sql;
    bool query = false;
    std::vector<QByteArray> bindNames; // as the server reports them: upper case, distinct
    std::vector<dpiVar*> bound;        // by bind name, null while unbound
    std::uint32_t fetchArraySize = 100;
    std::uint32_t prefetchRows = 2;

    // An executed query: its described columns and the rows the server would send.
    bool executed = false;
    std::vector<db::ColumnInfo> columns;
    std::vector<QByteArray> columnNames;
    std::vector<dpiOracleTypeNum> defined; // 0: the column's own type
    std::vector<std::vector<db::Value>> rows;
    std::size_t delivered = 0; // rows that reached the client so far
    std::size_t next = 0;      // the row the next fetch returns
    bool endSeen = false;      // the server said no rows remain
    std::vector<dpiData> current;
    std::vector<QByteArray> currentBytes;

    std::vector<BatchError> batchErrors;
};

// The error of the thread's last failed call, as dpiContext_getError reports it.
int failWith(const QString& message, std::uint32_t offset = 0);
void fillError(dpiErrorInfo* info, int code, const QByteArray& message, std::uint32_t offset);
int oracleCode(const QString& message);

// Counters and switches the control functions read and set.
struct DoubleState {
    std::uint64_t executions = 0;
    std::uint64_t fetchTrips = 0;
    std::vector<dpiConn*> open;
    QByteArray refusal;
    bool stall = false;
    std::uint32_t lastCallTimeout = 0;
};
DoubleState& doubleState();
