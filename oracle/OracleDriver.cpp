#include "oracle/OracleDriver.h"

#include "oracle/OdpiContext.h"
#include "oracle/OracleConnection.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Error.h"

namespace oracle {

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
    if (options_.callTimeoutMs > 0 &&
        dpiConn_setCallTimeout(conn, options_.callTimeoutMs) != DPI_SUCCESS)
        session->fail();
    return std::make_unique<OracleConnection>(std::move(session), options_);
}

} // namespace oracle
