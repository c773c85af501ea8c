#include "platform/db/Connection.h"

#include "platform/db/Driver.h"
#include "platform/db/Error.h"
#include "platform/db/SessionLoss.h"
#include "platform/db/UserAction.h"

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
    lost_ = false;
    installWhileRunning();
    static std::atomic<std::uint64_t> sessions{0};
    sessionId_ = ++sessions;
    if (afterConnect)
        afterConnect(*this);
}

void Connection::close() {
    refuseInsideWhileRunning();
    session_.reset();
    lost_ = false;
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

// The one rule for lost sessions. A user action runs on the session it started with: when
// that session is lost (the network, the server, a call timeout) or the server discards
// what the session set up (package state), every statement left in the action fails with
// the server's message, even after a caller let the first failure go. Only the next action
// connects anew, runs the whole set-up again (role, language, company) and stages its own
// lists: nothing is ever read half on one session and half on another. Outside any action
// (a batch run marks none) a lost session is never replaced.
DriverConnection& Connection::session() {
    refuseInsideWhileRunning();
    if (session_ && !session_->alive())
        loseSession(QStringLiteral("A sessão com o servidor de banco de dados foi encerrada."));
    if (lost_) {
        const std::uint64_t action = UserAction::current();
        if (action == 0 || action == lostInAction_)
            throw SessionLost(lostMessage_);
        try {
            open();
        } catch (const Error& e) {
            // A set-up that did not finish leaves no session to carry on with: this action
            // ends here and the next one starts the whole set-up again.
            loseSession(e.message());
            throw;
        }
    }
    if (!session_)
        throw Error(QStringLiteral("Connection is not active"));
    return *session_;
}

void Connection::loseSession(const QString& message) {
    session_.reset();
    const std::uint64_t action = UserAction::current();
    if (lost_ && lostInAction_ == action)
        return; // the first reason this action met stands
    lost_ = true;
    lostMessage_ = message;
    lostInAction_ = action;
}

// Called from a catch block only: an ordinary failure goes on as it came.
void Connection::rethrowFailure(const Error& error) {
    if (dynamic_cast<const SessionLost*>(&error) || endsSession(error.message()) ||
        (session_ && !session_->alive()))
        endAction(error.message());
    throw;
}

void Connection::endAction(const QString& message) {
    loseSession(message);
    throw SessionLost(message);
}

// Fetch failures are the connection's business too: a session can end between two rows.
class Connection::CheckedCursor : public Cursor {
public:
    CheckedCursor(Connection& connection, std::unique_ptr<Cursor> cursor)
        : connection_(connection), cursor_(std::move(cursor)) {}
    const std::vector<ColumnInfo>& columns() const override { return cursor_->columns(); }
    bool fetch(std::vector<Value>& row) override {
        try {
            return cursor_->fetch(row);
        } catch (const Error& e) {
            connection_.rethrowFailure(e);
        }
    }

private:
    Connection& connection_;
    std::unique_ptr<Cursor> cursor_;
};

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
    try {
        live.execute(sql, params);
    } catch (const Error& e) {
        rethrowFailure(e);
    }
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const BoundParams& params,
                                               std::uint64_t rowsExpected) {
    DriverConnection& live = session();
    ++statementsSent_;
    observe(sql);
    try {
        return std::make_unique<CheckedCursor>(*this,
                                               live.openExpecting(sql, params, rowsExpected));
    } catch (const Error& e) {
        rethrowFailure(e);
    }
}

void Connection::executeArray(const QString& sql, const std::vector<BoundParams>& rows,
                              const RowErrorHandler& onRowError) {
    DriverConnection& live = session();
    if (rows.empty())
        return;
    ++statementsSent_;
    observe(sql);
    // A refused row reported to the handler may be the session ending: the rows after it
    // must not go on as if it were a row's own fault.
    RowErrorHandler checked;
    if (onRowError)
        checked = [this, &onRowError](std::size_t row, const Error& error) {
            if (endsSession(error.message()))
                endAction(error.message());
            onRowError(row, error);
        };
    try {
        live.executeArray(sql, rows, checked);
    } catch (const Error& e) {
        rethrowFailure(e);
    }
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
