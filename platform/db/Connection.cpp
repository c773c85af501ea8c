#include "platform/db/Connection.h"

#include "platform/db/Driver.h"
#include "platform/db/Error.h"

#include <QRegularExpression>
#include <atomic>

namespace db {

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::open() {
    if (connected())
        return;
    auto driver = driver_ ? driver_ : DriverRegistry::instance().find(params_);
    if (!driver)
        throw Error(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    session_ = driver->connect(params_);
    reconnect_ = false;
    static std::atomic<std::uint64_t> sessions{0};
    sessionId_ = ++sessions;
    if (afterConnect)
        afterConnect(*this);
}

void Connection::close() {
    session_.reset();
    reconnect_ = false;
}

std::optional<DataVersion> Connection::dataVersion() {
    if (!session_ || !session_->alive())
        return std::nullopt;
    return session_->dataVersion();
}

DriverConnection& Connection::session() {
    // A session the server ended is replaced before the next statement (the after-connect
    // set-up runs again); when that fails its error says why, and the next statement tries
    // once more.
    if (session_ && !session_->alive()) {
        session_.reset();
        reconnect_ = true;
    }
    if (!session_ && reconnect_)
        open();
    if (!session_)
        throw Error(QStringLiteral("Connection is not active"));
    return *session_;
}

void Connection::observe(const QString& sql) const {
    if (!onStatement)
        return;
    // A role is enabled with its password in the statement's text: observers never see it.
    static const QRegularExpression setRole(QStringLiteral("^\\s*SET\\s+ROLE\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    onStatement(setRole.match(sql).hasMatch() ? QStringLiteral("SET ROLE ***") : sql);
}

void Connection::execute(const QString& sql, const BoundParams& params) {
    DriverConnection& live = session();
    ++statementsSent_;
    observe(sql);
    live.execute(sql, params);
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const BoundParams& params) {
    DriverConnection& live = session();
    ++statementsSent_;
    observe(sql);
    return live.open(sql, params);
}

void Connection::executeArray(const QString& sql, const std::vector<BoundParams>& rows,
                              const RowErrorHandler& onRowError) {
    DriverConnection& live = session();
    if (rows.empty())
        return;
    ++statementsSent_;
    observe(sql);
    live.executeArray(sql, rows, onRowError);
}

void DriverConnection::executeArray(const QString& sql, const std::vector<BoundParams>& rows,
                                    const RowErrorHandler& onRowError) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            execute(sql, rows[i]);
        } catch (const Error& e) {
            if (!onRowError)
                throw;
            onRowError(i, e);
        }
    }
}

FieldType Connection::fieldTypeFor(const ColumnInfo& column) const {
    if (!ownMapRules)
        return column.sourceType;
    return mapFieldType(mapRules, column);
}

} // namespace db
