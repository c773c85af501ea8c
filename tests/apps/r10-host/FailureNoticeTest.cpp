/*
 * Checks two functions of the host program: failureBoxWanted, which decides from an environment
 * whether a failure box is shown, and boxText, which lays a failure message out for that box. The
 * first runs over a table of environments built in memory, so the variables of the machine running
 * the test play no part. The second compares whole strings.
 */
#include "apps/r10-host/FailureNotice.h"

#include <gtest/gtest.h>

namespace {

struct EnvironmentCase {
    const char* name;
    const char* platform; // nullptr: not set
    // Null leaves the variable out, while an empty string sets it to empty: EmptyDisplay and
    // NoDisplayAtAll cover the two, and both expect no box.
    const char* display;
    const char* wayland;
    bool box;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EnvironmentCase.
void PrintTo(const EnvironmentCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureBox : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(FailureBox, ShownOnlyWhereADesktopUserCanSeeIt) {
    const EnvironmentCase& c = GetParam();
    QProcessEnvironment environment;
    if (c.platform)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
    if (c.display)
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    if (c.wayland)
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.wayland));
    EXPECT_EQ(r10host::failureBoxWanted(environment), c.box);
}

// A named platform decides which display variable counts: xcb with only WAYLAND_DISPLAY set
// expects false. The last argument turns each name into part of the test's name, so names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    HostProgram, FailureBox,
    ::testing::Values(EnvironmentCase{"X11Desktop", nullptr, ":0", nullptr, true},
                      EnvironmentCase{"WaylandDesktop", nullptr, nullptr, "wayland-0", true},
                      EnvironmentCase{"XcbChosen", "xcb", ":1", nullptr, true},
                      EnvironmentCase{"XcbWithoutDisplay", "xcb", nullptr, "wayland-0", false},
                      EnvironmentCase{"WaylandChosen", "wayland", ":0", "wayland-0", true},
                      EnvironmentCase{"Offscreen", "offscreen", ":0", nullptr, false},
                      EnvironmentCase{"Minimal", "minimal:enable_fonts", ":0", nullptr, false},
                      EnvironmentCase{"NoDisplayAtAll", nullptr, nullptr, nullptr, false},
                      EnvironmentCase{"EmptyDisplay", nullptr, "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailureBoxText, PutsWhatFailedWhatToCheckAndTheServersTextInParagraphs) {
    EXPECT_EQ(r10host::boxText(QStringLiteral(
                  "Não foi possível conectar ao banco de dados da planta (servidor s, usuário "
                  "PCP). Verifique o usuário e a senha. Mensagem do servidor: ORA-01017: x")),
              QStringLiteral("Não foi possível conectar ao banco de dados da planta (servidor s, "
                             "usuário PCP).\n\nVerifique o usuário e a senha.\n\nMensagem do "
                             "servidor: ORA-01017: x"));
    // Other failures stay as they are.
    EXPECT_EQ(r10host::boxText(QStringLiteral("--windows: informe um número positivo")),
              QStringLiteral("--windows: informe um número positivo"));
}

} // namespace
