#include "session/SessionSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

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
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("session"));
        s.roleName = file.value(QStringLiteral("RoleName"), s.roleName).toString();
        s.rolePassword = file.value(QStringLiteral("RolePassword")).toString();
        s.callTimeoutSeconds =
            std::max(0, file.value(QStringLiteral("CallTimeoutSeconds"), 0).toInt());
        break;
    }
    if (qEnvironmentVariableIsSet("R10_ROLE_NAME"))
        s.roleName = qEnvironmentVariable("R10_ROLE_NAME");
    if (qEnvironmentVariableIsSet("R10_ROLE_PASSWORD"))
        s.rolePassword = qEnvironmentVariable("R10_ROLE_PASSWORD");
    return s;
}

} // namespace session
