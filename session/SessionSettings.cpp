#include "session/SessionSettings.h"

#include "session/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <exception>

namespace session {

QString SessionSettings::userSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/r10ph/r10ph.conf");
}

SessionSettings SessionSettings::load() {
    SessionSettings s;
    QStringList candidates;
    const QString explicitPath = qEnvironmentVariable("R10_CONFIG");
    if (!explicitPath.isEmpty())
        candidates << explicitPath;
    candidates << userSettingsPath() << QStringLiteral("/etc/r10ph/r10ph.conf");
    for (const auto& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        try {
            const QMap<QString, QString> values =
                readSettingsGroup(path, QStringLiteral("session"));
            // Like the connection block: a password others can read is refused, not used.
            if (values.contains(QStringLiteral("RolePassword")))
                s.unusable = exposedSecretsFile(path);
            if (!s.unusable.isEmpty())
                break;
            s.roleName = values.value(QStringLiteral("RoleName"), s.roleName).trimmed();
            s.rolePassword = values.value(QStringLiteral("RolePassword"));
            // An unreadable or negative value keeps the default: a typo must not take the
            // protection against a dead network away.
            bool ok = false;
            const int timeout =
                values.value(QStringLiteral("CallTimeoutSeconds")).trimmed().toInt(&ok);
            if (ok && timeout >= 0)
                s.callTimeoutSeconds = timeout;
        } catch (const std::exception& e) {
            s.unusable = QString::fromUtf8(e.what());
        }
        break;
    }
    if (qEnvironmentVariableIsSet("R10_ROLE_NAME"))
        s.roleName = qEnvironmentVariable("R10_ROLE_NAME");
    if (qEnvironmentVariableIsSet("R10_ROLE_PASSWORD"))
        s.rolePassword = qEnvironmentVariable("R10_ROLE_PASSWORD");
    return s;
}

} // namespace session
