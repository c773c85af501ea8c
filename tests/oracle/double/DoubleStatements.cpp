// Statements of the ODPI-C test double: prepared texts, binds by name, executions (single,
// array with batch errors, describe only) and fetches. Every execution goes to the embedded
// plant database's own driver, so the answers are the embedded server's; the double adds
// what Oracle's client does around them: bind names, column descriptions, fetch round trips.
#include "DoubleColumns.h"
#include "DoubleVariables.h"
#include "platform/db/Error.h"
#include "platform/db/ParamScanner.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Queries begin with SELECT or WITH once comments, blanks and parentheses are skipped.
bool isQuery(const QString& sql) {
    static const QRegularExpression lead(
        QStringLiteral("^(?:\\s|\\(|/\\*.*?\\*/|--[^\\n]*\\n)*(SELECT|WITH)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return lead.match(sql).hasMatch();
}

// A call on a session whose network is gone.
int lostSession(dpiConn* conn) {
    conn->healthy = false;
    return failWith(QStringLiteral("ORA-03113: end-of-file on communication channel"));
}

// The stalled call of a session with a call timeout ends the session, as ODPI-C's does.
bool stalled(dpiConn* conn, int& rc) {
    DoubleState& state = doubleState();
    if (!state.stall)
        return false;
    state.stall = false;
    if (conn->callTimeout == 0)
        return false; // without a timeout the call would just wait: answer it late
    conn->healthy = false;
    rc = failWith(QStringLiteral("DPI-1067: call timeout of %1 ms exceeded with ORA-3156")
                      .arg(conn->callTimeout));
    return true;
}

// The parameters of one execution row, or the name of the first unbound variable.
bool rowParams(const dpiStmt& stmt, std::uint32_t row, db::BoundParams& params) {
    params.clear();
    for (std::size_t i = 0; i < stmt.bindNames.size(); ++i) {
        if (!stmt.bound[i])
            return false;
        params.push_back({QString::fromUtf8(stmt.bindNames[i]), boundValue(*stmt.bound[i], row)});
    }
    return true;
}

void forget(dpiStmt& stmt) {
    stmt.executed = false;
    stmt.columns.clear();
    stmt.columnNames.clear();
    stmt.defined.clear();
    stmt.rows.clear();
    stmt.delivered = stmt.next = 0;
    stmt.endSeen = false;
    stmt.batchErrors.clear();
}

int runQuery(dpiStmt& stmt, const db::BoundParams& params) {
    std::unique_ptr<db::Cursor> cursor = stmt.conn->plant->open(stmt.sql, params);
    stmt.columns = cursor->columns();
    for (const auto& c : stmt.columns)
        stmt.columnNames.push_back(c.name.toUtf8());
    stmt.defined.assign(stmt.columns.size(), 0);
    std::vector<db::Value> row;
    while (cursor->fetch(row))
        stmt.rows.push_back(row);
    stmt.executed = true;
    // The execution's reply carries the prefetched rows; fewer than asked for tells the
    // client that no more remain.
    stmt.delivered = std::min<std::size_t>(stmt.prefetchRows, stmt.rows.size());
    stmt.endSeen = stmt.rows.size() < stmt.prefetchRows;
    return DPI_SUCCESS;
}

} // namespace

extern "C" {

int dpiConn_prepareStmt(dpiConn* conn, int scrollable, const char* sql, uint32_t sqlLength,
                        const char*, uint32_t, dpiStmt** stmt) {
    if (!conn->healthy)
        return lostSession(conn);
    if (scrollable)
        return failWith(QStringLiteral("DPI-1013: scrollable cursors are not supported here"));
    auto s = std::make_unique<dpiStmt>();
    s->conn = conn;
    ++conn->refs;
    s->sql = QString::fromUtf8(sql, static_cast<qsizetype>(sqlLength));
    s->query = isQuery(s->sql);
    for (const QString& name : db::scanParamNames(s->sql))
        s->bindNames.push_back(name.toUpper().toUtf8());
    s->bound.assign(s->bindNames.size(), nullptr);
    *stmt = s.release();
    return DPI_SUCCESS;
}

int dpiStmt_release(dpiStmt* stmt) {
    if (--stmt->refs == 0) {
        for (dpiVar* v : stmt->bound)
            if (v)
                dpiVar_release(v);
        dpiConn_release(stmt->conn);
        delete stmt;
    }
    return DPI_SUCCESS;
}

int dpiStmt_getBindCount(dpiStmt* stmt, uint32_t* count) {
    *count = static_cast<uint32_t>(stmt->bindNames.size());
    return DPI_SUCCESS;
}

int dpiStmt_getBindNames(dpiStmt* stmt, uint32_t* numBindNames, const char** bindNames,
                         uint32_t* bindNameLengths) {
    if (*numBindNames < stmt->bindNames.size())
        return failWith(
            QStringLiteral("DPI-1018: array size of %1 is too small").arg(*numBindNames));
    *numBindNames = static_cast<uint32_t>(stmt->bindNames.size());
    for (std::size_t i = 0; i < stmt->bindNames.size(); ++i) {
        bindNames[i] = stmt->bindNames[i].constData();
        bindNameLengths[i] = static_cast<uint32_t>(stmt->bindNames[i].size());
    }
    return DPI_SUCCESS;
}

int dpiStmt_bindByName(dpiStmt* stmt, const char* name, uint32_t nameLength, dpiVar* var) {
    QByteArray wanted(name, static_cast<qsizetype>(nameLength));
    if (wanted.startsWith(':'))
        wanted.remove(0, 1);
    // Oracle folds unquoted names to upper case.
    wanted = wanted.toUpper();
    for (std::size_t i = 0; i < stmt->bindNames.size(); ++i)
        if (stmt->bindNames[i] == wanted) {
            ++var->refs;
            if (stmt->bound[i])
                dpiVar_release(stmt->bound[i]);
            stmt->bound[i] = var;
            return DPI_SUCCESS;
        }
    return failWith(QStringLiteral("ORA-01036: illegal variable name/number"));
}

int dpiStmt_setFetchArraySize(dpiStmt* stmt, uint32_t arraySize) {
    stmt->fetchArraySize = arraySize == 0 ? 100 : arraySize;
    return DPI_SUCCESS;
}

int dpiStmt_setPrefetchRows(dpiStmt* stmt, uint32_t numRows) {
    stmt->prefetchRows = numRows;
    return DPI_SUCCESS;
}

int dpiStmt_execute(dpiStmt* stmt, dpiExecMode mode, uint32_t* numQueryColumns) {
    dpiConn* conn = stmt->conn;
    if (!conn->healthy)
        return lostSession(conn);
    int rc = DPI_SUCCESS;
    if (stalled(conn, rc))
        return rc;
    forget(*stmt);
    ++doubleState().executions;
    db::BoundParams params;
    const bool describeOnly =
        (mode & (DPI_MODE_EXEC_DESCRIBE_ONLY | DPI_MODE_EXEC_PARSE_ONLY)) != 0;
    if (!rowParams(*stmt, 0, params)) {
        if (!describeOnly)
            return failWith(QStringLiteral("ORA-01008: not all variables bound"));
        // A describe needs no values: the embedded server is asked with NULLs.
        params.clear();
        for (const auto& n : stmt->bindNames)
            params.push_back({QString::fromUtf8(n), db::Value::null()});
    }
    try {
        if (stmt->query) {
            runQuery(*stmt, params);
            if (describeOnly)
                stmt->rows.clear();
        } else if (!describeOnly) {
            conn->plant->execute(stmt->sql, params);
        }
    } catch (const std::exception& e) {
        return failWith(QString::fromUtf8(e.what()));
    }
    if (numQueryColumns)
        *numQueryColumns = static_cast<uint32_t>(stmt->columns.size());
    return DPI_SUCCESS;
}

int dpiStmt_executeMany(dpiStmt* stmt, dpiExecMode mode, uint32_t numIters) {
    dpiConn* conn = stmt->conn;
    if (!conn->healthy)
        return lostSession(conn);
    if (stmt->query)
        return failWith(QStringLiteral("DPI-1013: not supported"));
    int rc = DPI_SUCCESS;
    if (stalled(conn, rc))
        return rc;
    forget(*stmt);
    ++doubleState().executions;
    std::vector<db::BoundParams> rows(numIters);
    for (uint32_t i = 0; i < numIters; ++i) {
        for (const dpiVar* v : stmt->bound)
            if (v && v->data.size() < numIters)
                return failWith(
                    QStringLiteral("DPI-1018: array size of %1 is too small").arg(v->data.size()));
        if (!rowParams(*stmt, i, rows[i]))
            return failWith(QStringLiteral("ORA-01008: not all variables bound"));
    }
    const bool batchErrors = (mode & DPI_MODE_EXEC_BATCH_ERRORS) != 0;
    try {
        db::RowErrorHandler onRowError;
        if (batchErrors)
            onRowError = [stmt](std::size_t row, const db::Error& e) {
                stmt->batchErrors.push_back(
                    {static_cast<uint32_t>(row), oracleCode(e.message()), e.message().toUtf8()});
            };
        conn->plant->executeArray(stmt->sql, rows, onRowError);
    } catch (const std::exception& e) {
        return failWith(QString::fromUtf8(e.what()));
    }
    return DPI_SUCCESS;
}

int dpiStmt_getBatchErrorCount(dpiStmt* stmt, uint32_t* count) {
    *count = static_cast<uint32_t>(stmt->batchErrors.size());
    return DPI_SUCCESS;
}

int dpiStmt_getBatchErrors(dpiStmt* stmt, uint32_t numErrors, dpiErrorInfo* errors) {
    if (numErrors < stmt->batchErrors.size())
        return failWith(QStringLiteral("DPI-1018: array size of %1 is too small").arg(numErrors));
    // Oracle lists them in no promised order: the last refused row first here.
    const std::size_t n = stmt->batchErrors.size();
    for (std::size_t i = 0; i < n; ++i) {
        const BatchError& b = stmt->batchErrors[n - 1 - i];
        fillError(&errors[i], b.code, b.message, b.row);
    }
    return DPI_SUCCESS;
}

int dpiStmt_getQueryInfo(dpiStmt* stmt, uint32_t pos, dpiQueryInfo* info) {
    if (pos == 0 || pos > stmt->columns.size())
        return failWith(QStringLiteral("DPI-1028: query position %1 is invalid").arg(pos));
    *info = dpiQueryInfo{};
    info->name = stmt->columnNames[pos - 1].constData();
    info->nameLength = static_cast<uint32_t>(stmt->columnNames[pos - 1].size());
    info->typeInfo = describeColumn(stmt->columns[pos - 1]);
    info->nullOk = 1;
    return DPI_SUCCESS;
}

int dpiStmt_defineValue(dpiStmt* stmt, uint32_t pos, dpiOracleTypeNum oracleTypeNum,
                        dpiNativeTypeNum nativeTypeNum, uint32_t, int, dpiObjectType*) {
    if (pos == 0 || pos > stmt->columns.size())
        return failWith(QStringLiteral("DPI-1028: query position %1 is invalid").arg(pos));
    if (nativeTypeNum != DPI_NATIVE_TYPE_BYTES || (oracleTypeNum != DPI_ORACLE_TYPE_LONG_RAW &&
                                                   oracleTypeNum != DPI_ORACLE_TYPE_LONG_VARCHAR))
        return failWith(QStringLiteral("DPI-1014: conversion not implemented in the double"));
    stmt->defined[pos - 1] = oracleTypeNum;
    return DPI_SUCCESS;
}

int dpiStmt_fetch(dpiStmt* stmt, int* found, uint32_t* bufferRowIndex) {
    if (!stmt->conn->healthy)
        return lostSession(stmt->conn);
    if (!stmt->executed)
        return failWith(QStringLiteral("DPI-1029: no query has been executed"));
    if (stmt->next >= stmt->delivered && !stmt->endSeen) {
        // Back to the server for the next array of rows.
        ++doubleState().fetchTrips;
        const std::size_t got =
            std::min<std::size_t>(stmt->fetchArraySize, stmt->rows.size() - stmt->delivered);
        stmt->delivered += got;
        stmt->endSeen = got < stmt->fetchArraySize;
    }
    *bufferRowIndex = 0;
    if (stmt->next >= stmt->delivered) {
        *found = 0;
        return DPI_SUCCESS;
    }
    const auto& row = stmt->rows[stmt->next++];
    const std::size_t n = stmt->columns.size();
    stmt->current.assign(n, dpiData{});
    stmt->currentBytes.assign(n, QByteArray());
    for (std::size_t i = 0; i < n; ++i) {
        dpiNativeTypeNum native = 0;
        QString error;
        if (!cellData(describeColumn(stmt->columns[i]), stmt->defined[i], row[i], native,
                      stmt->current[i], stmt->currentBytes[i], error))
            return failWith(error);
    }
    *found = 1;
    return DPI_SUCCESS;
}

int dpiStmt_getQueryValue(dpiStmt* stmt, uint32_t pos, dpiNativeTypeNum* nativeTypeNum,
                          dpiData** data) {
    if (pos == 0 || pos > stmt->current.size())
        return failWith(QStringLiteral("DPI-1028: query position %1 is invalid").arg(pos));
    const dpiDataTypeInfo t = describeColumn(stmt->columns[pos - 1]);
    const dpiOracleTypeNum defined = stmt->defined[pos - 1];
    *nativeTypeNum = defined != 0 ? DPI_NATIVE_TYPE_BYTES : t.defaultNativeTypeNum;
    *data = &stmt->current[pos - 1];
    return DPI_SUCCESS;
}

} // extern "C"
