#include "session/TGlobal_Library.h"

#include "platform/db/Error.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace session {

namespace {

// The data-type mapping of the session's connection: exact decimals with a fraction reach
// the data sets as doubles, small whole numbers as 8/16/32-bit integers, date-times as
// time stamps.
std::vector<db::MapRule> sessionMapRules() {
    using db::SourceType;
    return {
        {SourceType::FmtBCD, 0, 38, 1, 38, SourceType::Double},
        {SourceType::BCD, 0, 2, 0, 0, SourceType::SByte},
        {SourceType::BCD, 3, 4, 0, 0, SourceType::Int16},
        {SourceType::BCD, 5, 8, 0, 0, SourceType::Int32},
        {SourceType::DateTime, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         SourceType::DateTimeStamp},
    };
}

} // namespace

TGlobal_Library::TGlobal_Library(SessionSettings settings) : settings_(std::move(settings)) {
    DBXConnection.params().set(QStringLiteral("DriverID"), QStringLiteral("Ora"));
    DBXConnection.loginPrompt = false;
    DBXConnection.ownMapRules = true;
    DBXConnection.dataSnapCompatibility = true;
    DBXConnection.mapRules = sessionMapRules();
    DBXConnection.afterConnect = [this](db::Connection& c) { DBXConnectionAfterConnect(c); };
}

TGlobal_Library::~TGlobal_Library() {
    DBXConnection.close();
}

QString TGlobal_Library::setRoleStatement(const SessionSettings& settings) {
    if (!settings.unusable.isEmpty())
        throw db::Error(settings.unusable);
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    if (!identifier.match(settings.roleName).hasMatch())
        throw db::Error(
            QStringLiteral("Nome de papel do banco de dados inválido nas configurações."));
    if (settings.rolePassword.isEmpty())
        throw db::Error(
            QStringLiteral(
                "A senha do papel %1 não está configurada (R10_ROLE_PASSWORD ou r10ph.conf).")
                .arg(settings.roleName));
    if (settings.rolePassword.contains(QLatin1Char('"')) ||
        settings.rolePassword.contains(QChar(0)))
        throw db::Error(QStringLiteral("A senha do papel %1 contém caracteres não permitidos.")
                            .arg(settings.roleName));
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"")
        .arg(settings.roleName, settings.rolePassword);
}

double companyFromParameter(const QString& text) {
    // The module's decimal separator is the only separator a number may hold: "1.234" under
    // a "," decimal is no company 1234 but an unreadable text.
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    const QChar decimal = db::FormatSettings::instance().decimalSeparator;
    if (decimal != u'.') {
        if (t.contains(QLatin1Char('.')))
            return 0.0;
        t.replace(decimal, QLatin1Char('.'));
    }
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = plain.toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection& Sender) {
    db::Query query(&Sender);
    query.setSql(setRoleStatement(settings_));
    query.execSql();

    query.setSql(QStringLiteral("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"));
    query.execSql();

    query.setSql(QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"));
    const double company =
        companyFromParameter(Sender.params().valueOr(QStringLiteral("DEFAULT COMPANY")));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(company);
    query.execSql();
}

} // namespace session
