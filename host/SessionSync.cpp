#include "host/SessionSync.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace host {

namespace {

void changed(db::Connection& connection) {
    if (connection.connected())
        connection.close();
}

void assign(db::Connection& connection, const QString& name, const QString& value) {
    auto& params = connection.params();
    // Letter case counts: a password that differs only in case is another password.
    if (params.value(name) != value) {
        changed(connection);
        params.set(name, value);
    }
}

} // namespace

void applyConnectionBlock(db::Connection& connection, const ConnectionBlock& block) {
    assign(connection, QStringLiteral("Database"), block.serverName());
    assign(connection, QStringLiteral("User_Name"), block.userName());
    assign(connection, QStringLiteral("Password"), block.password());

    const QString company = QStringLiteral("DEFAULT COMPANY");
    const QString value = block.defaultCompany().value_or(QString());
    auto& params = connection.params();
    if (!value.isEmpty()) {
        // Any company in the block counts as a change, so the set-up selects it again even
        // when a SetEmpresa chose another company meanwhile.
        changed(connection);
        params.set(company, value);
    } else if (params.contains(company)) {
        changed(connection);
        params.remove(company);
    }
}

void setEmpresa(db::Connection& connection, double codigo) {
    db::Query query(&connection);
    query.setSql(QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigo);
    query.execSql();
}

} // namespace host
