#pragma once

#include "platform/db/ConnectionParams.h"
#include "platform/db/DataTypes.h"
#include "platform/db/Driver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

// A database connection: parameters, the data-type mapping rules applied to every result
// column, and an after-connect event. The driver comes from the registry unless one is set.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionParams& params() { return params_; }
    const ConnectionParams& params() const { return params_; }

    // Format options: when ownMapRules is on, mapRules decide field types.
    bool ownMapRules = false;
    bool dataSnapCompatibility = false;
    std::vector<MapRule> mapRules;
    bool loginPrompt = false;

    // Runs right after every successful connection; what it throws reaches the caller of
    // open(), and the connection stays established.
    std::function<void(Connection&)> afterConnect;

    void setDriver(std::shared_ptr<Driver> driver) { driver_ = std::move(driver); }

    void open();
    void close();
    bool connected() const { return session_ != nullptr; }
    // Names the live session: a new number at every connection, unique in the process, so
    // state kept about a session (what it holds in its temporary tables) can tell it has
    // been replaced. 0 when not connected.
    std::uint64_t sessionId() const { return session_ ? sessionId_ : 0; }

    // The live session's data version (see DataVersion); nothing when not connected or
    // when the driver cannot tell. Not a statement: nothing is counted or observed.
    std::optional<DataVersion> dataVersion();

    // Runs now and then while a long statement is at work, where the driver allows it (the
    // preview keeps its window answering with it); empty stops it. It must not use this
    // connection: a statement sent, or a close, from inside it fails with ORA-24909.
    void setWhileRunning(std::function<void()> whileRunning);
    // Runs that function now (a long read on the client side of a statement); nothing when
    // none is set or when called from inside it.
    void whileRunning();

    // The live session; throws db::Error when the connection is not open, and
    // db::SessionLost when the session this action started with was lost (see the .cpp).
    DriverConnection& session();

    // Statements go to the server through these, so every one is counted.
    void execute(const QString& sql, const BoundParams& params);
    // rowsExpected as in DriverConnection::openExpecting.
    std::unique_ptr<Cursor> openCursor(const QString& sql, const BoundParams& params,
                                       std::uint64_t rowsExpected = 0);
    // Array DML: one statement, many rows of parameters, one round trip (counted once).
    void executeArray(const QString& sql, const std::vector<BoundParams>& rows,
                      const RowErrorHandler& onRowError = {});
    // Statements sent since the object was made (benchmarks count round trips with it).
    std::uint64_t statementsSent() const { return statementsSent_; }
    // Sees the text of every statement before it is sent (tracing and benchmarks). The
    // parameters are not passed, and a SET ROLE arrives as "SET ROLE ***": both may carry
    // passwords.
    std::function<void(const QString& sql)> onStatement;

    FieldType fieldTypeFor(const ColumnInfo& column) const;

private:
    class CheckedCursor;
    // Every error a statement of this connection raises passes here: one that ends the
    // session drops it and comes back as SessionLost; any other comes back unchanged.
    [[noreturn]] void rethrowFailure(const Error& error);
    // Drops the session for this reason and ends the action with it (SessionLost).
    [[noreturn]] void endAction(const QString& message);
    void loseSession(const QString& message);
    void observe(const QString& sql) const;
    void installWhileRunning();
    void refuseInsideWhileRunning() const;

    ConnectionParams params_;
    std::shared_ptr<Driver> driver_;
    std::unique_ptr<DriverConnection> session_;
    std::uint64_t statementsSent_ = 0;
    std::uint64_t sessionId_ = 0;
    // The last session was lost, not closed: why, and in which user action.
    bool lost_ = false;
    QString lostMessage_;
    std::uint64_t lostInAction_ = 0;
    std::function<void()> whileRunning_;
    bool inWhileRunning_ = false;
};

} // namespace db
