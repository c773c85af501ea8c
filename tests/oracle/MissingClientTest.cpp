// The real ODPI-C on a workstation without the Oracle Client: connecting says what to
// install and where it is looked up, with ODPI-C's own DPI-1047 text after it, and the
// programs end with their failure code instead of crashing.
#include "host/ConnectionBlock.h"
#include "host/SessionSync.h"
#include "oracle/OracleDriver.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "session/Drivers.h"
#include "session/TGlobal_Library.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

const QString kServer = QStringLiteral("plant-db.example:1521/R10PROD");
const QString kPassword = QStringLiteral("Segredo-Do-Usuario-81");

class MissingClient : public ::testing::Test {
protected:
    void SetUp() override {
        // A machine that has the client cannot show this path.
        if (void* client = dlopen("libclntsh.so", RTLD_LAZY)) {
            dlclose(client);
            GTEST_SKIP() << "an Oracle Client is installed here";
        }
        if (dlsym(RTLD_DEFAULT, "r10double_connectString"))
            GTEST_SKIP() << "the ODPI-C test double is loaded, not ODPI-C";
    }

    static void expectClearMessage(const QString& text) {
        for (const char* part : {"Oracle Instant Client", "\"Basic\"", "\"Basic Light\"",
                                 "LD_LIBRARY_PATH", "ldconfig", "ODPI-C", "DPI-1047"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in\n"
                                                                << text.toStdString();
        // The Portuguese explanation comes first, ODPI-C's text after it.
        EXPECT_LT(text.indexOf(QStringLiteral("Instale")),
                  text.indexOf(QStringLiteral("DPI-1047")));
        EXPECT_FALSE(text.contains(kPassword));
    }

    static QString connectError(db::Connection& c) {
        try {
            c.open();
        } catch (const db::Error& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(MissingClient, ConnectingSaysWhatToInstallEveryTime) {
    db::Connection c;
    c.setDriver(std::make_shared<oracle::OracleDriver>());
    c.params().set(QStringLiteral("Database"), kServer);
    c.params().set(QStringLiteral("User_Name"), QStringLiteral("PCP"));
    c.params().set(QStringLiteral("Password"), kPassword);
    expectClearMessage(connectError(c));
    // The client may be installed while the host runs: the next attempt looks again.
    expectClearMessage(connectError(c));
    EXPECT_FALSE(c.connected());
}

TEST_F(MissingClient, TheModulesConnectionReachesTheOracleDriver) {
    session::registerDrivers();
    session::SessionSettings settings;
    settings.rolePassword = QStringLiteral("papel");
    session::TGlobal_Library library(settings);
    const QByteArray block = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=PCP\r\nPASSWORD=%2\r\n")
                                 .arg(kServer, kPassword)
                                 .toUtf8();
    host::applyConnectionBlock(library.DBXConnection,
                               host::ConnectionBlock::parse(block.constData()));
    const QString error = connectError(library.DBXConnection);
    expectClearMessage(error);
    EXPECT_FALSE(error.contains(QStringLiteral("ORA-12154"))) << error.toStdString();
}

struct ProgramCase {
    const char* program;
    QStringList extra;
};

TEST_F(MissingClient, ProgramsEndWithTheirFailureCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString blockPath = dir.filePath(QStringLiteral("block"));
    QFile block(blockPath);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    block.write(QStringLiteral("SERVER NAME=%1\nUSER NAME=PCP\nPASSWORD=%2\nDEFAULT COMPANY=1\n")
                    .arg(kServer, kPassword)
                    .toUtf8());
    block.close();
    const QString bin = qEnvironmentVariable("R10_BINARY_DIR");
    for (const ProgramCase& pc :
         {ProgramCase{"apps/r10-host/r10-host", {}},
          ProgramCase{"apps/r10-batch/r10-batch",
                      {QStringLiteral("--out"), dir.filePath(QStringLiteral("R10.pdf"))}}}) {
        QProcess p;
        p.start(bin + QLatin1Char('/') + QString::fromUtf8(pc.program),
                QStringList{QStringLiteral("--block"), blockPath} + pc.extra);
        ASSERT_TRUE(p.waitForFinished(120000)) << pc.program;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << pc.program;
        EXPECT_EQ(p.exitCode(), 1) << pc.program;
        const QString out = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
        expectClearMessage(out);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("R10.pdf"))));
    }
}

} // namespace
