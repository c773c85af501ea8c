#include "tests/plantdb/PlantFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace plantdb::test;

struct ExitCase {
    const char* name;
    const char* calls; // the exit host's words, blank-separated
    const char* expectedOutput;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

// The host ends its process after its calls, whatever it did or did not call before: the
// process must end as the host says (exit code 0) with nothing printed on its way out.
class ProcessExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExit, EndsCleanly) {
    PlantFixture plant;
    addSmallPlant(plant.db());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("R10_CONFIG"), plant.path() + QStringLiteral(".none"));
    env.insert(QStringLiteral("R10_ROLE_NAME"), kRole);
    env.insert(QStringLiteral("R10_ROLE_PASSWORD"), kRolePassword);
    env.insert(QStringLiteral("R10_EXIT_HOST_CLOSER"), QStringLiteral(R10_EXIT_HOST_CLOSER));
    env.insert(QStringLiteral("R10_EXIT_HOST_BLOCK"),
               QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n"
                              "DEFAULT COMPANY=1\r\n")
                   .arg(plant.uri(), kUser, kUserPassword));
    QProcess host;
    host.setProcessEnvironment(env);
    QStringList args{QStringLiteral(R10_MODULE_PATH)};
    args << QString::fromLatin1(GetParam().calls).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    host.start(QStringLiteral(R10_EXIT_HOST), args);
    ASSERT_TRUE(host.waitForFinished(120000)) << "the host did not end";
    const QString out = QString::fromLocal8Bit(host.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    // The calls themselves went as the case says, so the exit follows the intended state.
    EXPECT_EQ(out.toStdString(), GetParam().expectedOutput);
}

constexpr const char* kNoSession = "Ex_F_RMapaRegistroPHV6: Connection is not active\n";

INSTANTIATE_TEST_SUITE_P(
    Host, ProcessExit,
    ::testing::Values(ExitCase{"LoadOnly", "", ""},
                      ExitCase{"ModalThenExit", "session modal",
                               "DBSyncXE: ok\nEx_F_RMapaRegistroPHV6: ok\n"},
                      ExitCase{"ModalLibExitThenExit", "session modal libexit",
                               "DBSyncXE: ok\nEx_F_RMapaRegistroPHV6: ok\nLibExit: ok\n"},
                      ExitCase{"NonModalThenExit", "session nonmodal",
                               "DBSyncXE: ok\nEx_F_RMapaRegistroPHV6: ok\n"},
                      ExitCase{"NonModalLibExitThenExit", "session nonmodal libexit",
                               "DBSyncXE: ok\nEx_F_RMapaRegistroPHV6: ok\nLibExit: ok\n"},
                      ExitCase{"FailedWithoutSessionThenExit", "modal", kNoSession},
                      ExitCase{"FailedWithoutSessionLibExitThenExit", "nonmodal libexit",
                               "Ex_F_RMapaRegistroPHV6: Connection is not active\nLibExit: ok\n"},
                      ExitCase{"NonModalLibExitUnloadThenExit", "session nonmodal libexit unload",
                               "DBSyncXE: ok\nEx_F_RMapaRegistroPHV6: ok\nLibExit: ok\n"},
                      ExitCase{"ModalUnloadWithoutLibExit", "session modal unload",
                               "DBSyncXE: ok\nEx_F_RMapaRegistroPHV6: ok\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
