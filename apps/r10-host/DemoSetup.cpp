/*
 * Prepares a demonstration plant on first use and returns its connection block. Three files in the
 * user's data directory belong together: the database, the block with the user's password and the
 * settings with the role's. prepareDemo creates all three anew if one is missing, then points
 * R10_CONFIG at the settings, so it must run before the module is loaded.
 */
#include "apps/r10-host/DemoSetup.h"

#include "plantdb/PlantDatabase.h"
#include "plantdb/PlantDbDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>
#include <stdexcept>

namespace r10host {

namespace {

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves the
// old file as it was. Permissions are set before commit(), so the final name appears with
// owner-only access from the start.
void writePrivateFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.setPermissions(ownerOnly) || !file.commit())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

} // namespace

QByteArray prepareDemo() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/r10ph");
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(dir).toStdString());
    // A directory needs the execute bit to be entered, so ownerOnly alone would keep the owner
    // from the files inside.
    QFile::setPermissions(dir, ownerOnly | QFileDevice::ExeOwner);
    const QString dbPath = dir + QStringLiteral("/demo-plant.db");
    const QString blockPath = dir + QStringLiteral("/demo-connection.txt");
    const QString settingsPath = dir + QStringLiteral("/demo-r10ph.conf");

    // The passwords in the two text files come from the same createDemoDatabase call as the
    // database, so a partial set cannot be completed and is rebuilt whole.
    const bool complete = QFileInfo::exists(dbPath) && QFileInfo::exists(blockPath) &&
                          QFileInfo::exists(settingsPath);
    if (!complete) {
        std::fprintf(stderr, "r10-host: creating the demo plant database in %s ...\n",
                     qPrintable(dir));
        const auto demo = plantdb::createDemoDatabase(dbPath, {}, /*replaceExisting=*/true);
        const QByteArray block =
            "SERVER NAME=" + demo.uri.toUtf8() + "\r\nUSER NAME=" + demo.userName.toUtf8() +
            "\r\nPASSWORD=" + demo.userPassword.toUtf8() + "\r\nDEFAULT COMPANY=1\r\n";
        writePrivateFile(blockPath, block);
        const QByteArray settings = "[session]\nRoleName=" + demo.roleName.toUtf8() +
                                    "\nRolePassword=" + demo.rolePassword.toUtf8() + "\n";
        writePrivateFile(settingsPath, settings);
    }
    // The module reads its settings when it is loaded, which happens after this.
    qputenv("R10_CONFIG", QFile::encodeName(settingsPath));
    // Read back from disk even when just written, so first and later runs return the block by the
    // same path.
    return readFile(blockPath);
}

} // namespace r10host
