// Statements of the ODPI-C test double: prepared texts, binds by name, executions (single,
// array with batch errors, describe only) and fetches. Every execution goes to the embedded
// plant database's own driver, so the answers are the embedded server's; the double adds
// what Oracle's client does around them: bind names, column descriptions, fetch round trips.
#include "DoubleColumns.h"
#include "DoubleNetwork.h"
#include "DoubleParser.h"
#include "DoubleVariables.h"
#include "platform/db/Error.h"
#include "platform/db/ParamScanner.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace {

// The statement type OCI reports from the first keyword, once comments, blanks and
// parentheses are skipped (a WITH query is a SELECT).
uint16_t statementType(const QString& sql) {
    static const QRegularExpression lead(
        QStringLiteral("^(?:\\s|\\(|/\\*.*?\\*/|--[^\\n]*\\n)*([A-Za-z]+)"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = lead.match(sql);
    if (!m.hasMatch())
        return DPI_STMT_TYPE_UNKNOWN;
    static const std::vector<std::pair<QString, uint16_t>> types{
        {QStringLiteral("SELECT"), DPI_STMT_TYPE_SELECT},
        {QStringLiteral("WITH"), DPI_STMT_TYPE_SELECT},
        {QStringLiteral("UPDATE"), DPI_STMT_TYPE_UPDATE},
        {QStringLiteral("DELETE"), DPI_STMT_TYPE_DELETE},
        {QStringLiteral("INSERT"), DPI_STMT_TYPE_INSERT},
        {QStringLiteral("CREATE"), DPI_STMT_TYPE_CREATE},
        {QStringLiteral("DROP"), DPI_STMT_TYPE_DROP},
        {QStringLiteral("ALTER"), DPI_STMT_TYPE_ALTER},
        {QStringLiteral("BEGIN"), DPI_STMT_TYPE_BEGIN},
        {QStringLiteral("DECLARE"), DPI_STMT_TYPE_DECLARE},
        {QStringLiteral("CALL"), DPI_STMT_TYPE_CALL},
        {QStringLiteral("MERGE"), DPI_STMT_TYPE_MERGE},
        {QStringLiteral("ROLLBACK"), DPI_STMT_TYPE_ROLLBACK},
        {QStringLiteral("COMMIT"), DPI_STMT_TYPE_COMMIT},
    };
    const QString word = m.captured(1).toUpper();
    for (const auto& [name, type] : types)
        if (word == name)
            return type;
    return DPI_STMT_TYPE_UNKNOWN;
}

bool isPlsql(uint16_t type) {
    return type == DPI_STMT_TYPE_BEGIN || type == DPI_STMT_TYPE_DECLARE ||
           type == DPI_STMT_TYPE_CALL;
}

bool isDml(uint16_t type) {
    return type == DPI_STMT_TYPE_INSERT || type == DPI_STMT_TYPE_UPDATE ||
           type == DPI_STMT_TYPE_DELETE || type == DPI_STMT_TYPE_MERGE;
}

// The session's first execution after the server discarded its package state (the DBA
// recompiled the package): Oracle's stack for the package that keeps the company, and the
// company is gone from then on, on a session that is still alive. Oracle raises it on the
// first statement that runs the package; the module's sessions run it on nearly every
// statement (the company filters), so the double raises it on the next execution.
bool packageStateKept(dpiStmt& stmt, int& rc) {
    dpiConn* conn = stmt.conn;
    if (!conn->packageStateDiscarded)
        return true;
    conn->packageStateDiscarded = false;
    try {
        conn->plant->execute(QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(NULL); END;"), {});
    } catch (const std::exception&) {
        // A session without the role never had a company to lose.
    }
    QString text = QStringLiteral(
        "ORA-04068: existing state of packages has been discarded\n"
        "ORA-04061: existing state of package body \"ZERIM.PKG_ZERIM\" has been invalidated\n"
        "ORA-04065: not executed, altered or dropped package body \"ZERIM.PKG_ZERIM\"\n"
        "ORA-06508: PL/SQL: could not find program unit being called: \"ZERIM.PKG_ZERIM\"");
    if (isPlsql(stmt.type))
        text += QStringLiteral("\nORA-06512: at line 1");
    rc = failWith(text);
    return false;
}

// The stalled call of a session with a call timeout: OCI breaks the call off and resets the
// session, which stays usable (dpiConn_setCallTimeout in ODPI-C's documentation); the
// statement's work is undone.
bool stalled(dpiConn* conn, int& rc) {
    DoubleState& state = doubleState();
    if (!state.stall)
        return false;
    state.stall = false;
    if (conn->callTimeout == 0)
        return false; // without a timeout the call would just wait: answer it late
    rc = failWith(QStringLiteral("DPI-1067: call timeout of %1 ms exceeded with ORA-3156")
                      .arg(conn->callTimeout));
    return true;
}

// SQL takes text binds of up to 4,000 bytes. The server types a bind by its longest value:
// one longer, or one bound as LONG, is a LONG, which it stores only in a LONG column (the
// plant has none), so the whole execution is refused, whichever row carries it. PL/SQL
// takes up to 32,767 bytes.
bool longBind(const dpiStmt& stmt, std::uint32_t rows, int& rc) {
    if (isPlsql(stmt.type))
        return false;
    for (const dpiVar* v : stmt.bound) {
        if (!v)
            continue;
        bool isLong = v->oracleType == DPI_ORACLE_TYPE_LONG_VARCHAR;
        if (v->oracleType == DPI_ORACLE_TYPE_VARCHAR || v->oracleType == DPI_ORACLE_TYPE_CHAR)
            for (std::uint32_t r = 0; r < rows && r < v->bytes.size(); ++r)
                isLong = isLong || (!v->data[r].isNull && v->bytes[r].size() > 4000);
        if (isLong) {
            rc = failWith(QStringLiteral(
                "ORA-01461: can bind a LONG value only for insert into a LONG column"));
            return true;
        }
    }
    return false;
}

// The checks every execution passes before the server runs anything.
bool mayExecute(dpiStmt& stmt, int& rc) {
    return reachServer(stmt.conn, rc) && packageStateKept(stmt, rc) && !stalled(stmt.conn, rc);
}

// Rows this session changed so far, as the embedded server counts them; with the statements
// the session sent, which the count includes.
std::uint64_t ownChanges(dpiConn& conn) {
    const auto v = conn.plant->dataVersion();
    return v ? v->own : 0;
}

// What an execution leaves in the session's transaction: its changed rows stay uncommitted
// unless the mode committed them.
void settle(dpiConn& conn, std::uint64_t before, bool commit) {
    const std::uint64_t after = ownChanges(conn);
    // The statement itself counts once in the embedded server's total.
    const std::uint64_t rows = after > before + 1 ? after - before - 1 : 0;
    if (commit)
        conn.uncommittedRows = 0;
    else
        conn.uncommittedRows += rows;
}

// OCI's bind positions: in SQL every ":name" outside quotes and comments is one, a name
// used twice counting twice; a PL/SQL block binds each name once.
std::uint32_t bindPositions(const QString& sql, uint16_t type, std::size_t distinctNames) {
    if (isPlsql(type))
        return static_cast<std::uint32_t>(distinctNames);
    std::uint32_t count = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto skipTo = [&](const QString& end, qsizetype from) {
        const qsizetype at = sql.indexOf(end, from);
        return at < 0 ? n : at + end.size();
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"')
            i = skipTo(QString(c), i + 1);
        else if (c == u'-' && next == u'-')
            i = skipTo(QStringLiteral("\n"), i + 2);
        else if (c == u'/' && next == u'*')
            i = skipTo(QStringLiteral("*/"), i + 2);
        else if (c == u':' && (next.isLetter() || next == u'_')) {
            ++count;
            i += 2;
        } else
            ++i;
    }
    return count;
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
    stmt.types.clear();
    stmt.columnNames.clear();
    stmt.defined.clear();
    stmt.rows.clear();
    stmt.delivered = stmt.next = stmt.buffered = 0;
    stmt.endSeen = false;
    stmt.hasRowsToFetch = true;
    stmt.batchErrors.clear();
}

int runQuery(dpiStmt& stmt, const db::BoundParams& params) {
    std::unique_ptr<db::Cursor> cursor = stmt.conn->plant->open(stmt.sql, params);
    stmt.columns = cursor->columns();
    for (const auto& c : stmt.columns) {
        stmt.columnNames.push_back(c.name.toUtf8());
        dpiDataTypeInfo type = describeColumn(c);
        for (const auto& [name, declaration] : doubleState().declared)
            if (name == c.name.toUpper().toUtf8() && !describeDeclared(declaration, type))
                throw db::Error(QStringLiteral("ORA-00902: invalid datatype"));
        stmt.types.push_back(type);
    }
    stmt.defined.assign(stmt.columns.size(), 0);
    std::vector<db::Value> row;
    while (cursor->fetch(row))
        stmt.rows.push_back(row);
    stmt.executed = true;
    prefetchWithExecute(stmt);
    return DPI_SUCCESS;
}

} // namespace

extern "C" {

int dpiConn_prepareStmt(dpiConn* conn, int scrollable, const char* sql, uint32_t sqlLength,
                        const char*, uint32_t, dpiStmt** stmt) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(conn, rc))
        return rc;
    if (scrollable) // ODPI-C has them; the double does not
        return failWith(QStringLiteral("DPI-1013: not supported"));
    if (doubleState().debugLevel & 16) // DPI_DEBUG_LEVEL_SQL: ODPI-C prints what it prepares
        std::fprintf(stderr, "ODPI: SQL %.*s\n", static_cast<int>(sqlLength), sql);
    auto s = std::make_unique<dpiStmt>();
    s->conn = conn;
    ++conn->refs;
    s->sql = QString::fromUtf8(sql, static_cast<qsizetype>(sqlLength));
    s->type = statementType(s->sql);
    s->query = s->type == DPI_STMT_TYPE_SELECT;
    for (const QString& name : db::scanParamNames(s->sql)) {
        const QByteArray upper = name.toUpper().toUtf8();
        if (std::find(s->bindNames.begin(), s->bindNames.end(), upper) == s->bindNames.end())
            s->bindNames.push_back(upper);
    }
    s->bindOccurrences = bindPositions(s->sql, s->type, s->bindNames.size());
    s->bound.assign(s->bindNames.size(), nullptr);
    *stmt = s.release();
    return DPI_SUCCESS;
}

int dpiStmt_release(dpiStmt* stmt) {
    const CallScope call;
    if (--stmt->refs == 0) {
        for (dpiVar* v : stmt->bound)
            if (v)
                dpiVar_release(v);
        dpiConn_release(stmt->conn);
        delete stmt;
    }
    return DPI_SUCCESS;
}

int dpiStmt_getInfo(dpiStmt* stmt, dpiStmtInfo* info) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    *info = dpiStmtInfo{};
    info->isQuery = stmt->type == DPI_STMT_TYPE_SELECT;
    info->isPLSQL = isPlsql(stmt->type);
    info->isDDL = stmt->type == DPI_STMT_TYPE_CREATE || stmt->type == DPI_STMT_TYPE_DROP ||
                  stmt->type == DPI_STMT_TYPE_ALTER;
    info->isDML = isDml(stmt->type);
    info->statementType = stmt->type;
    return DPI_SUCCESS;
}

// OCI's bind count: every placeholder in the text, a name used twice counted twice (the
// names themselves come once each from dpiStmt_getBindNames).
int dpiStmt_getBindCount(dpiStmt* stmt, uint32_t* count) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    *count = stmt->bindOccurrences;
    return DPI_SUCCESS;
}

int dpiStmt_getBindNames(dpiStmt* stmt, uint32_t* numBindNames, const char** bindNames,
                         uint32_t* bindNameLengths) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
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
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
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
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    stmt->fetchArraySize = arraySize == 0 ? 100 : arraySize;
    return DPI_SUCCESS;
}

int dpiStmt_setPrefetchRows(dpiStmt* stmt, uint32_t numRows) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    stmt->prefetchRows = numRows;
    return DPI_SUCCESS;
}

int dpiStmt_execute(dpiStmt* stmt, dpiExecMode mode, uint32_t* numQueryColumns) {
    const CallScope call;
    dpiConn* conn = stmt->conn;
    forget(*stmt);
    int rc = DPI_SUCCESS;
    if (!mayExecute(*stmt, rc))
        return rc;
    ++doubleState().executions;
    if ((mode & DPI_MODE_EXEC_PARSE_ONLY) != 0) {
        // Parsed, not run, whatever the statement; ODPI-C makes no query variables then.
        try {
            if (!conn->parser)
                conn->parser = std::make_shared<DoubleParser>(conn->file);
            conn->parser->parse(stmt->sql);
        } catch (const std::exception& e) {
            return failWith(QString::fromUtf8(e.what()));
        }
        if (numQueryColumns)
            *numQueryColumns = 0;
        return DPI_SUCCESS;
    }
    db::BoundParams params;
    const bool describeOnly = (mode & DPI_MODE_EXEC_DESCRIBE_ONLY) != 0;
    if (!rowParams(*stmt, 0, params)) {
        if (!describeOnly)
            return failWith(QStringLiteral("ORA-01008: not all variables bound"));
        // A describe needs no values: the embedded server is asked with NULLs.
        params.clear();
        for (const auto& n : stmt->bindNames)
            params.push_back({QString::fromUtf8(n), db::Value::null()});
    }
    if (!describeOnly && longBind(*stmt, 1, rc))
        return rc;
    const bool commit = (mode & DPI_MODE_EXEC_COMMIT_ON_SUCCESS) != 0;
    const std::uint64_t before = ownChanges(*conn);
    try {
        if (stmt->query) {
            runQuery(*stmt, params);
            if (describeOnly)
                stmt->rows.clear();
        } else if (!describeOnly) {
            conn->plant->execute(stmt->sql, params);
        }
    } catch (const std::exception& e) {
        // The failed statement undid its own work; the transaction's earlier work stays.
        if (!stmt->query)
            settle(*conn, before, false);
        return failWith(QString::fromUtf8(e.what()));
    }
    if (!stmt->query && !describeOnly)
        settle(*conn, before, commit);
    else if (commit)
        conn->uncommittedRows = 0;
    if (numQueryColumns)
        *numQueryColumns = static_cast<uint32_t>(stmt->columns.size());
    return DPI_SUCCESS;
}

int dpiStmt_executeMany(dpiStmt* stmt, dpiExecMode mode, uint32_t numIters) {
    const CallScope call;
    dpiConn* conn = stmt->conn;
    int rc = DPI_SUCCESS;
    if (!connected(conn, rc))
        return rc;
    if (stmt->query)
        return failWith(QStringLiteral("DPI-1013: not supported"));
    const bool batchErrors = (mode & DPI_MODE_EXEC_BATCH_ERRORS) != 0;
    if ((batchErrors || (mode & DPI_MODE_EXEC_ARRAY_DML_ROWCOUNTS) != 0) && !isDml(stmt->type))
        return failWith(QStringLiteral(
            "DPI-1063: modes DPI_MODE_EXEC_BATCH_ERRORS and DPI_MODE_EXEC_ARRAY_DML_ROWCOUNTS "
            "can only be used with insert, update, delete and merge statements"));
    for (const dpiVar* v : stmt->bound)
        if (v && v->data.size() < numIters)
            return failWith(
                QStringLiteral("DPI-1018: array size of %1 is too small").arg(v->data.size()));
    forget(*stmt);
    if (!mayExecute(*stmt, rc))
        return rc;
    ++doubleState().executions;
    std::vector<db::BoundParams> rows(numIters);
    for (uint32_t i = 0; i < numIters; ++i)
        if (!rowParams(*stmt, i, rows[i]))
            return failWith(QStringLiteral("ORA-01008: not all variables bound"));
    if (longBind(*stmt, numIters, rc))
        return rc;
    const bool commit = (mode & DPI_MODE_EXEC_COMMIT_ON_SUCCESS) != 0;
    const std::uint64_t before = ownChanges(*conn);
    std::uint32_t failedRow = 0;
    try {
        db::RowErrorHandler onRowError;
        if (batchErrors)
            onRowError = [stmt](std::size_t row, const db::Error& e) {
                stmt->batchErrors.push_back(
                    {static_cast<uint32_t>(row), oracleCode(e.message()), e.message().toUtf8()});
            };
        else
            onRowError = [&failedRow](std::size_t row, const db::Error& e) {
                // Without batch errors the first refused row ends the array; the rows before
                // it stay applied, uncommitted.
                failedRow = static_cast<uint32_t>(row);
                throw e;
            };
        conn->plant->executeArray(stmt->sql, rows, onRowError);
    } catch (const std::exception& e) {
        settle(*conn, before, false);
        // OCI gives the refused row's offset where a parse error gives its position.
        return failWith(QString::fromUtf8(e.what()), failedRow);
    }
    // Batch errors make the execution succeed with information; nothing is committed then.
    settle(*conn, before, commit && stmt->batchErrors.empty());
    return DPI_SUCCESS;
}

int dpiStmt_getBatchErrorCount(dpiStmt* stmt, uint32_t* count) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    *count = static_cast<uint32_t>(stmt->batchErrors.size());
    return DPI_SUCCESS;
}

int dpiStmt_getBatchErrors(dpiStmt* stmt, uint32_t numErrors, dpiErrorInfo* errors) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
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
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    if (pos == 0 || pos > stmt->columns.size())
        return failWith(QStringLiteral("DPI-1028: query position %1 is invalid").arg(pos));
    *info = dpiQueryInfo{};
    info->name = stmt->columnNames[pos - 1].constData();
    info->nameLength = static_cast<uint32_t>(stmt->columnNames[pos - 1].size());
    info->typeInfo = stmt->types[pos - 1];
    info->nullOk = 1;
    return DPI_SUCCESS;
}

int dpiStmt_defineValue(dpiStmt* stmt, uint32_t pos, dpiOracleTypeNum oracleTypeNum,
                        dpiNativeTypeNum nativeTypeNum, uint32_t, int, dpiObjectType*) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    if (pos == 0 || pos > stmt->columns.size())
        return failWith(QStringLiteral("DPI-1028: query position %1 is invalid").arg(pos));
    if (!definable(stmt->types[pos - 1], oracleTypeNum, nativeTypeNum))
        return failWith(QStringLiteral("DPI-1014: conversion between Oracle type %1 and native "
                                       "type %2 is not implemented")
                            .arg(oracleTypeNum)
                            .arg(nativeTypeNum));
    stmt->defined[pos - 1] = oracleTypeNum;
    return DPI_SUCCESS;
}

int dpiStmt_fetch(dpiStmt* stmt, int* found, uint32_t* bufferRowIndex) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    if (!stmt->executed)
        return failWith(QStringLiteral("DPI-1007: no query has been executed"));
    if (stmt->next >= stmt->buffered && stmt->hasRowsToFetch && !fetchNextArray(*stmt, rc))
        return rc;
    *bufferRowIndex = 0;
    if (stmt->next >= stmt->buffered) {
        *found = 0;
        return DPI_SUCCESS;
    }
    const auto& row = stmt->rows[stmt->next++];
    const std::size_t n = stmt->columns.size();
    stmt->current.assign(n, dpiData{});
    stmt->currentBytes.assign(n, QByteArray());
    stmt->currentRowids.assign(n, dpiRowid{});
    for (std::size_t i = 0; i < n; ++i) {
        dpiNativeTypeNum native = 0;
        QString error;
        if (!cellData(stmt->types[i], stmt->defined[i], row[i], native, stmt->current[i],
                      stmt->currentBytes[i], stmt->currentRowids[i], error))
            return failWith(error);
    }
    *found = 1;
    return DPI_SUCCESS;
}

int dpiStmt_getQueryValue(dpiStmt* stmt, uint32_t pos, dpiNativeTypeNum* nativeTypeNum,
                          dpiData** data) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(stmt->conn, rc))
        return rc;
    if (pos == 0 || pos > stmt->current.size())
        return failWith(QStringLiteral("DPI-1028: query position %1 is invalid").arg(pos));
    const dpiDataTypeInfo& t = stmt->types[pos - 1];
    const dpiOracleTypeNum defined = stmt->defined[pos - 1];
    *nativeTypeNum = defined != 0 ? DPI_NATIVE_TYPE_BYTES : t.defaultNativeTypeNum;
    *data = &stmt->current[pos - 1];
    return DPI_SUCCESS;
}

int dpiRowid_getStringValue(dpiRowid* rowid, const char** value, uint32_t* valueLength) {
    const CallScope call;
    *value = rowid->text.constData();
    *valueLength = static_cast<uint32_t>(rowid->text.size());
    return DPI_SUCCESS;
}

void r10double_describeColumnAs(const char* column, const char* declaration) {
    auto& declared = doubleState().declared;
    if (!column) {
        declared.clear();
        return;
    }
    declared.emplace_back(QByteArray(column).toUpper(), QByteArray(declaration));
}

} // extern "C"
