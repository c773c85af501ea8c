#pragma once

// What a connection and its open cursors share: the ODPI-C handles and whether the
// session is gone (a dropped network, a killed session), so the data-access layer can
// connect anew before the next statement instead of failing on a dead session for ever.

#include "oracle/OdpiContext.h"

#include <dpi.h>
#include <memory>

namespace oracle {

class OracleSession {
public:
    // Takes over the reference to conn.
    OracleSession(dpiContext* context, dpiConn* conn) : context_(context), conn_(conn) {}
    ~OracleSession() { dpiConn_release(conn_); }
    OracleSession(const OracleSession&) = delete;
    OracleSession& operator=(const OracleSession&) = delete;

    dpiContext* context() const { return context_; }
    dpiConn* conn() const { return conn_; }
    bool lost() const { return lost_; }

    // Throws the last failed call's error as db::Error, with the server's text unchanged;
    // first notes whether the failure ended the session.
    [[noreturn]] void fail();
    [[noreturn]] void fail(const CallError& e);
    // Notes whether this failure ended the session.
    void noteFailure(const CallError& e);

private:
    dpiContext* context_;
    dpiConn* conn_;
    bool lost_ = false;
};

// A statement handle released however the scope ends.
class StatementHandle {
public:
    explicit StatementHandle(dpiStmt* stmt = nullptr) : stmt_(stmt) {}
    ~StatementHandle() {
        if (stmt_)
            dpiStmt_release(stmt_);
    }
    StatementHandle(StatementHandle&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;
    StatementHandle& operator=(StatementHandle&&) = delete;
    dpiStmt* get() const { return stmt_; }

private:
    dpiStmt* stmt_;
};

} // namespace oracle
