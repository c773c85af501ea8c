#include "oracle/OracleDriver.h"

#include "oracle/OdpiContext.h"
#include "oracle/OracleConnection.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Error.h"

#include <cstdio>

namespace oracle {

QString oldClientNotice(int version, int release) {
    return QStringLiteral("O Oracle Client instalado nesta estação (versão %1.%2) é antigo demais "
                          "para o limite de tempo por chamada (CallTimeoutSeconds), que exige a "
                          "versão 18.1 ou mais nova: as conexões seguem sem esse limite.")
        .arg(version)
        .arg(release);
}

void OracleDriver::setCallTimeout(dpiConn* conn, OracleSession& session) {
    if (options_.callTimeoutMs == 0 ||
        dpiConn_setCallTimeout(conn, options_.callTimeoutMs) == DPI_SUCCESS)
        return;
    const CallError e = lastError(session.context());
    // DPI-1050: the client is older than 18.1. The connection is good without a timeout.
    if (!e.message.startsWith(QLatin1String("DPI-1050")))
        session.fail(e);
    if (toldOldClient_)
        return;
    toldOldClient_ = true;
    dpiVersionInfo client{};
    dpiContext_getClientVersion(session.context(), &client);
    const QString text = oldClientNotice(client.versionNum, client.releaseNum);
    if (options_.notice)
        options_.notice(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool OracleDriver::accepts(const db::ConnectionParams& params) const {
    const QString database = params.valueOr(QStringLiteral("Database")).trimmed();
    return !database.isEmpty() && !database.startsWith(QLatin1String("file:"));
}

std::unique_ptr<db::DriverConnection> OracleDriver::connect(const db::ConnectionParams& params) {
    dpiContext* context = odpiContext();
    const QByteArray user = params.valueOr(QStringLiteral("User_Name")).toUtf8();
    const QByteArray password = params.valueOr(QStringLiteral("Password")).toUtf8();
    const QByteArray server = params.valueOr(QStringLiteral("Database")).trimmed().toUtf8();

    dpiCommonCreateParams common{};
    dpiConnCreateParams create{};
    if (dpiContext_initCommonCreateParams(context, &common) != DPI_SUCCESS ||
        dpiContext_initConnCreateParams(context, &create) != DPI_SUCCESS)
        throw db::Error(lastError(context).message);
    // Texts travel as UTF-8 whatever the database character set is.
    common.encoding = "UTF-8";
    common.nencoding = "UTF-8";

    dpiConn* conn = nullptr;
    if (dpiConn_create(context, user.constData(), static_cast<uint32_t>(user.size()),
                       password.constData(), static_cast<uint32_t>(password.size()),
                       server.constData(), static_cast<uint32_t>(server.size()), &common, &create,
                       &conn) != DPI_SUCCESS)
        throw db::Error(lastError(context).message);
    auto session = std::make_shared<OracleSession>(context, conn);
    setCallTimeout(conn, *session);
    return std::make_unique<OracleConnection>(std::move(session), options_);
}

} // namespace oracle
