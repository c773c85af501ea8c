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
    refuseInsideWhileRunning();
    session_ = driver->connect(params_);
    reconnect_ = false;
    installWhileRunning();
    static std::atomic<std::uint64_t> sessions{0};
    sessionId_ = ++sessions;
    if (afterConnect)
        afterConnect(*this);
}

void Connection::close() {
    refuseInsideWhileRunning();
    session_.reset();
    reconnect_ = false;
}

void Connection::setWhileRunning(std::function<void()> whileRunning) {
    whileRunning_ = std::move(whileRunning);
    installWhileRunning();
}

void Connection::installWhileRunning() {
    // From inside the call the driver's function stays: it reads the new one at its next
    // call.
    if (!session_ || inWhileRunning_)
        return;
    if (!whileRunning_) {
        session_->setWhileRunning({});
        return;
    }
    session_->setWhileRunning([this] { whileRunning(); });
}

void Connection::whileRunning() {
    // A call from inside its own call (the function waits on something that runs
    // statements elsewhere) is not repeated.
    if (inWhileRunning_ || !whileRunning_)
        return;
    inWhileRunning_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inWhileRunning_};
    const std::function<void()> call = whileRunning_; // it may replace itself
    call();
}

void Connection::refuseInsideWhileRunning() const {
    // The session is in the middle of a statement: the server takes nothing else meanwhile.
    if (inWhileRunning_)
        throw Error(QStringLiteral("ORA-24909: call in progress. Current operation cancelled"));
}

std::optional<DataVersion> Connection::dataVersion() {
    if (inWhileRunning_ || !session_ || !session_->alive())
        return std::nullopt;
    return session_->dataVersion();
}

DriverConnection& Connection::session() {
    refuseInsideWhileRunning();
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
