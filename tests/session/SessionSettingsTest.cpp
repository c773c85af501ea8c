// The role's settings file is read verbatim, and refused when others may read it.
#include "session/SessionSettings.h"

#include "session/CoreDumps.h"
#include "session/TGlobal_Library.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

class SessionSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("r10ph.conf"));
        saved = qgetenv("R10_CONFIG");
        qputenv("R10_CONFIG", QFile::encodeName(path));
        qunsetenv("R10_ROLE_NAME");
        qunsetenv("R10_ROLE_PASSWORD");
    }
    void TearDown() override {
        if (saved.isNull())
            qunsetenv("R10_CONFIG");
        else
            qputenv("R10_CONFIG", saved);
    }
    void write(const QByteArray& content,
               QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                      QFileDevice::WriteOwner) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        ASSERT_TRUE(f.setPermissions(permissions));
    }

    QTemporaryDir dir;
    QString path;
    QByteArray saved;
};

TEST_F(SessionSettingsFile, PasswordsAreReadExactlyAsWritten) {
    // Each of these the INI conventions used to change: lists at commas, comments at
    // semicolons, escapes at backslashes, blanks at either end, quotes.
    for (const char* password : {"a,b", "a;b", "a\\b", " lead", "trail ", "x=y", "#hash",
                                 "'single'", "pa\\,ss; wo\\rd", "Ç-ação"}) {
        SCOPED_TRACE(password);
        write(QByteArray("# installation\n[other]\nRolePassword=wrong\n[session]\nRoleName = "
                         "ZERIM_USER\r\nRolePassword=") +
              password + "\r\n; end\n");
        const session::SessionSettings s = session::SessionSettings::load();
        EXPECT_TRUE(s.unusable.isEmpty()) << s.unusable.toStdString();
        EXPECT_EQ(s.roleName, QStringLiteral("ZERIM_USER"));
        EXPECT_EQ(s.rolePassword, QString::fromUtf8(password));
    }
}

TEST_F(SessionSettingsFile, AFileOthersMayReadIsRefusedLikeTheConnectionBlock) {
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    struct Case {
        const char* name;
        QFileDevice::Permissions permissions;
        QByteArray content;
        bool refused;
    };
    const Case cases[] = {
        {"private", owner, "[session]\nRolePassword=s3nha\n", false},
        {"others read", owner | QFileDevice::ReadOther, "[session]\nRolePassword=s3nha\n", true},
        {"group reads", owner | QFileDevice::ReadGroup, "[session]\nRolePassword=s3nha\n", true},
        {"others write", owner | QFileDevice::WriteOther, "[session]\nRolePassword=s3nha\n", true},
        {"no password in it", owner | QFileDevice::ReadOther, "[session]\nRoleName=ZERIM_USER\n",
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        write(k.content, k.permissions);
        const session::SessionSettings s = session::SessionSettings::load();
        EXPECT_EQ(!s.unusable.isEmpty(), k.refused);
        if (!k.refused)
            continue;
        EXPECT_TRUE(s.rolePassword.isEmpty());
        try {
            session::TGlobal_Library::setRoleStatement(s);
            ADD_FAILURE() << "the role would be set";
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(path)) << e.what();
            EXPECT_TRUE(message.contains(QStringLiteral("chmod 600"))) << e.what();
            EXPECT_FALSE(message.contains(QStringLiteral("s3nha")));
        }
    }
}

} // namespace

namespace {

// The session lives in its host's process: whether that process writes core files or lets a
// debugger attach is the host's to decide (the programs we ship decide it in main).
TEST(SessionProcess, ASessionLeavesCoreDumpsToItsProcess) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &before), 0);
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    session::TGlobal_Library library{session::SessionSettings{}};
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), dumpable);
}

// What the programs call for themselves: no core file, no attaching.
TEST(SessionProcess, TheProgramsGuardKeepsTheProcessOutOfCoreDumps) {
    EXPECT_TRUE(session::keepSecretsOutOfCoreDumps());
    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    EXPECT_EQ(core.rlim_cur, 0u);
    EXPECT_EQ(core.rlim_max, 0u);
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

} // namespace
