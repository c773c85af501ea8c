// The plant database holds the password digests of its users: plantdb-create makes it
// readable by its owner alone, whatever the administrator's umask.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

int create(const QString& path, bool force) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("R10_PLANTDB_USER_PASSWORD"), QStringLiteral("usuario-secreto"));
    env.insert(QStringLiteral("R10_PLANTDB_ROLE_PASSWORD"), QStringLiteral("funcao-secreta"));
    p.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--user"), QStringLiteral("pcp"),
                     QStringLiteral("--iterations"), QStringLiteral("1000"), path};
    if (force)
        args.prepend(QStringLiteral("--force"));
    p.start(QStringLiteral(PLANTDB_CREATE_PATH), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(PlantDbCreateFile, IsTheOwnersAloneWhateverTheUmask) {
    const mode_t saved = umask(022); // the usual one: new files readable by everybody
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto mode = [&] {
        return QFileInfo(path).permissions() &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };

    ASSERT_EQ(create(path, false), 0);
    EXPECT_EQ(mode(), ownerOnly);

    // Replacing a file others could read leaves a private one.
    ASSERT_TRUE(
        QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(create(path, true), 0);
    EXPECT_EQ(mode(), ownerOnly);
    umask(saved);
}

} // namespace
