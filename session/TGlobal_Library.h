#pragma once

#include "platform/db/Connection.h"
#include "session/SessionSettings.h"

#include <QString>
#include <functional>

namespace session {

// The module's database session: owns the one connection every statement of the module
// goes over, and prepares each new database session (role, language parameters, company).
class TGlobal_Library {
public:
    explicit TGlobal_Library(SessionSettings settings = SessionSettings::load());
    ~TGlobal_Library();
    TGlobal_Library(const TGlobal_Library&) = delete;
    TGlobal_Library& operator=(const TGlobal_Library&) = delete;

    QString objectName() const { return QStringLiteral("Global_Library"); }

    db::Connection DBXConnection;

    // The session set-up, run by the connection after every successful connection.
    void DBXConnectionAfterConnect(db::Connection& Sender);

    // The statement that enables the role. The role name must be a plain identifier and the
    // password is written as a quoted identifier, so neither setting can change the statement.
    static QString setRoleStatement(const SessionSettings& settings);

private:
    SessionSettings settings_;
};

// "DEFAULT COMPANY" as a number with the module's decimal separator (no thousands
// separators); empty, missing or unreadable gives 0.
double companyFromParameter(const QString& text);

} // namespace session
