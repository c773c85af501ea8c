/*
 * Makes the demo plant ready and returns a connection block for it. The folder comes first, then
 * the database, then the role's name and password in the environment, and last the block's text
 * with the user's account.
 */
#include "apps/common/DemoSetup.h"

#include "plantdb/PlantDatabase.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <stdexcept>

namespace apps {

QByteArray prepareDemo(const char* program, bool month) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/r10ph");
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(dir).toStdString());
    // Owner-only access is set on every run, before the database is prepared inside the folder.
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path =
        dir + (month ? QStringLiteral("/demo-plant-month.db") : QStringLiteral("/demo-plant.db"));
    // Written before the preparation, so the path is known even when that throws.
    std::fprintf(stderr, "%s: demo plant database %s\n", program, qPrintable(path));
    const auto demo = plantdb::prepareDemoDatabase(path, month ? plantdb::DemoOptions::month()
                                                               : plantdb::DemoOptions{});
    qputenv("R10_ROLE_NAME", demo.roleName.toUtf8());
    qputenv("R10_ROLE_PASSWORD", demo.rolePassword.toUtf8());
    return "SERVER NAME=" + demo.uri.toUtf8() + "\r\nUSER NAME=" + demo.userName.toUtf8() +
           "\r\nPASSWORD=" + demo.userPassword.toUtf8() + "\r\nDEFAULT COMPANY=1\r\n";
}

} // namespace apps
