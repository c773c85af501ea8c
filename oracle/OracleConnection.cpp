#include "oracle/OracleConnection.h"

#include "oracle/OdpiContext.h"
#include "oracle/OracleBinds.h"
#include "oracle/OracleCursor.h"
#include "platform/db/Error.h"

#include <algorithm>
#include <array>

namespace oracle {

namespace {

// Server errors after which the session is gone, whatever the statement was.
bool endsSession(const CallError& e) {
    static constexpr std::array<int, 12> codes{28,    1012,  1092,  3113,  3114,  3135,
                                               12153, 12537, 12547, 12570, 12583, 2396};
    if (std::find(codes.begin(), codes.end(), e.code) != codes.end())
        return true;
    // ODPI-C's own: not connected, closed by the server, a call that ran out of time.
    for (const char* dpi : {"DPI-1010", "DPI-1080", "DPI-1067"})
        if (e.message.startsWith(QLatin1String(dpi)))
            return true;
    return false;
}

// ORA-01461: can bind a LONG value only for insert into a LONG column.
constexpr int kLongBind = 1461;

} // namespace

void OracleSession::fail() {
    fail(lastError(context_));
}

void OracleSession::fail(const CallError& e) {
    noteFailure(e);
    throw db::Error(e.message);
}

void OracleSession::noteFailure(const CallError& e) {
    if (!lost_) {
        int healthy = 1;
        if (dpiConn_getIsHealthy(conn_, &healthy) != DPI_SUCCESS)
            healthy = 0;
        lost_ = !healthy || endsSession(e);
    }
}

StatementHandle OracleConnection::prepare(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    dpiStmt* stmt = nullptr;
    if (dpiConn_prepareStmt(session_->conn(), 0, text.constData(),
                            static_cast<uint32_t>(text.size()), nullptr, 0, &stmt) != DPI_SUCCESS)
        session_->fail();
    return StatementHandle(stmt);
}

void OracleConnection::execute(const QString& sql, const db::BoundParams& params) {
    StatementHandle stmt = prepare(sql);
    BoundVariables vars;
    vars.bind(session_->context(), session_->conn(), stmt.get(), {&params});
    uint32_t columns = 0;
    if (dpiStmt_execute(stmt.get(), DPI_MODE_EXEC_COMMIT_ON_SUCCESS, &columns) != DPI_SUCCESS)
        session_->fail();
}

std::unique_ptr<db::Cursor> OracleConnection::open(const QString& sql,
                                                   const db::BoundParams& params) {
    return openExpecting(sql, params, 0);
}

std::unique_ptr<db::Cursor> OracleConnection::openExpecting(const QString& sql,
                                                            const db::BoundParams& params,
                                                            std::uint64_t rowsExpected) {
    StatementHandle stmt = prepare(sql);
    // Refused before it runs: executed, a statement that is no query would leave its work
    // behind, uncommitted.
    dpiStmtInfo info{};
    if (dpiStmt_getInfo(stmt.get(), &info) != DPI_SUCCESS)
        session_->fail();
    if (!info.isQuery)
        throw db::Error(QStringLiteral("ORA-24374: define not done before fetch or execute "
                                       "and fetch (the statement returns no rows)"));
    BoundVariables vars;
    vars.bind(session_->context(), session_->conn(), stmt.get(), {&params});
    // Sized from what the text returned before (FetchSizing.h): most queries then come whole
    // with their execution, end included, in one round trip.
    if (dpiStmt_setFetchArraySize(stmt.get(), options_.fetchArraySize) != DPI_SUCCESS ||
        dpiStmt_setPrefetchRows(stmt.get(), sizing_.prefetchFor(sql, rowsExpected)) != DPI_SUCCESS)
        session_->fail();
    uint32_t columns = 0;
    if (dpiStmt_execute(stmt.get(), DPI_MODE_EXEC_DEFAULT, &columns) != DPI_SUCCESS)
        session_->fail();
    return sizing_.counted(sql, std::make_unique<OracleCursor>(session_, std::move(stmt), columns));
}

void OracleConnection::executeArray(const QString& sql, const std::vector<db::BoundParams>& rows,
                                    const db::RowErrorHandler& onRowError) {
    if (rows.empty())
        return;
    StatementHandle stmt = prepare(sql);
    std::vector<const db::BoundParams*> all;
    all.reserve(rows.size());
    for (const auto& r : rows)
        all.push_back(&r);
    BoundVariables vars;
    vars.bind(session_->context(), session_->conn(), stmt.get(), all);
    dpiExecMode mode = DPI_MODE_EXEC_COMMIT_ON_SUCCESS;
    if (onRowError)
        mode |= DPI_MODE_EXEC_BATCH_ERRORS;
    if (dpiStmt_executeMany(stmt.get(), mode, static_cast<uint32_t>(rows.size())) != DPI_SUCCESS) {
        const CallError e = lastError(session_->context());
        if (e.code == kLongBind) {
            // A text past 4,000 bytes makes the whole bind a LONG, refused for every row:
            // row by row, each row gets the server's own answer.
            executeRows(sql, rows, onRowError);
            return;
        }
        // Without batch errors the server stops at the refused row (its offset); the rows
        // before it are applied, and the interface promises them applied: committed.
        commitUnlessLost(e);
        session_->fail(e);
    }
    if (!onRowError)
        return;
    uint32_t count = 0;
    if (dpiStmt_getBatchErrorCount(stmt.get(), &count) != DPI_SUCCESS)
        session_->fail();
    if (count == 0)
        return;
    // With refused rows the server commits nothing; the accepted ones are committed here.
    std::vector<dpiErrorInfo> infos(count);
    if (dpiStmt_getBatchErrors(stmt.get(), count, infos.data()) != DPI_SUCCESS)
        session_->fail();
    std::vector<CallError> errors;
    errors.reserve(count);
    for (const auto& info : infos)
        errors.push_back(errorFrom(info));
    commit();
    std::stable_sort(errors.begin(), errors.end(),
                     [](const CallError& a, const CallError& b) { return a.offset < b.offset; });
    for (const auto& e : errors)
        onRowError(e.offset, db::Error(e.message));
}

void OracleConnection::executeRows(const QString& sql, const std::vector<db::BoundParams>& rows,
                                   const db::RowErrorHandler& onRowError) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            execute(sql, rows[i]);
        } catch (const db::Error& e) {
            if (!onRowError || session_->lost())
                throw;
            onRowError(i, e);
        }
    }
}

void OracleConnection::commit() {
    if (dpiConn_commit(session_->conn()) != DPI_SUCCESS)
        session_->fail();
}

void OracleConnection::commitUnlessLost(const CallError& failure) {
    session_->noteFailure(failure);
    if (!session_->lost())
        commit();
}

std::vector<db::ColumnInfo> OracleConnection::describe(const QString& sql) {
    StatementHandle stmt = prepare(sql);
    uint32_t columns = 0;
    if (dpiStmt_execute(stmt.get(), DPI_MODE_EXEC_DESCRIBE_ONLY, &columns) != DPI_SUCCESS)
        session_->fail();
    return describeColumns(*session_, stmt.get(), columns, false);
}

void OracleConnection::parse(const QString& sql) {
    StatementHandle stmt = prepare(sql);
    uint32_t columns = 0;
    if (dpiStmt_execute(stmt.get(), DPI_MODE_EXEC_PARSE_ONLY, &columns) != DPI_SUCCESS)
        session_->fail();
}

} // namespace oracle
