#include "PlantFixture.h"
#include "plantdb/PlantDbDriver.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plantdb;
using namespace plantdb::test;

namespace {

struct ToolRun {
    int exitCode;
    QString output;
};

ToolRun runTool(const QStringList& args, const QString& userPassword, const QString& rolePassword) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("R10_PLANTDB_USER_PASSWORD"), userPassword);
    env.insert(QStringLiteral("R10_PLANTDB_ROLE_PASSWORD"), rolePassword);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(PLANTDB_CREATE_PATH), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {-1, p.errorString()};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

} // namespace

TEST(PlantDbCreate, CreatesADatabaseTheChosenCredentialsOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    const QStringList args{QStringLiteral("--user"), QStringLiteral("pcp"),
                           QStringLiteral("--iterations"), QStringLiteral("1000"), path};
    const ToolRun run = runTool(args, kUserPassword, kRolePassword);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(kUserPassword));
    EXPECT_FALSE(run.output.contains(kRolePassword));

    db::Connection c;
    c.setDriver(std::make_shared<PlantDbDriver>());
    c.params().set(QStringLiteral("Database"), plantDbUri(path));
    c.params().set(QStringLiteral("User_Name"), QStringLiteral("PCP"));
    c.params().set(QStringLiteral("Password"), kUserPassword);
    c.open();
    exec(c, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"%1\"").arg(kRolePassword));

    // An existing file is kept unless replacing is asked for.
    EXPECT_EQ(runTool(args, kUserPassword, kRolePassword).exitCode, 1);
}

TEST(PlantDbCreate, RefusesShortPasswordsAndLeavesNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    const ToolRun run = runTool({QStringLiteral("--user"), QStringLiteral("pcp"), path},
                                QStringLiteral("curta"), kRolePassword);
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(CreatePlantDatabase, AFailureLeavesNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    CreateOptions o;
    o.userName = QStringLiteral("PCP");
    o.userPassword = kUserPassword;
    o.roleName = QStringLiteral("PCP"); // clashes with the user
    o.rolePassword = kRolePassword;
    o.kdfIterations = kFixtureIterations;
    EXPECT_FALSE(errorOf([&] { createPlantDatabase(path, o); }).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".partial")));
}
