// A Qt program of its own loads the module, opens a session and the report window: what
// belongs to the process and to the program's application object is as the program left it.
// Each test runs in a process of its own (a core-dump limit lowered cannot be raised again).
#include "host/r10ph.h"
#include "tests/plantdb/PlantFixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontInfo>
#include <QPushButton>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

using namespace plantdb::test;

// What a host may have set for itself and expects to find again.
struct ProcessState {
    rlim_t coreSoft = 0;
    rlim_t coreHard = 0;
    int dumpable = -1;
    QStringList msSansSerif; // the font substitutes of the family the module's forms name
    QString cancelCaption;   // Qt's own text, as the application's translators give it

    static ProcessState now() {
        ProcessState s;
        rlimit core{};
        if (::getrlimit(RLIMIT_CORE, &core) == 0) {
            s.coreSoft = core.rlim_cur;
            s.coreHard = core.rlim_max;
        }
        s.dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        s.msSansSerif = QFont::substitutes(QStringLiteral("MS Sans Serif"));
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        s.cancelCaption = box.button(QDialogButtonBox::Cancel)->text();
        return s;
    }
};

class GoodGuest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("R10_ROLE_NAME", kRole.toUtf8());
        qputenv("R10_ROLE_PASSWORD", kRolePassword.toUtf8());
        // A host that wants core files of its own crashes: a limit it may raise again.
        rlimit core{};
        ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
        if (core.rlim_max == RLIM_INFINITY || core.rlim_max > 1024 * 1024) {
            core.rlim_cur = 1024 * 1024;
            ASSERT_EQ(::setrlimit(RLIMIT_CORE, &core), 0);
        }
    }
    void TearDown() override {
        qunsetenv("R10_ROLE_NAME");
        qunsetenv("R10_ROLE_PASSWORD");
    }
    QByteArray block() const {
        return QStringLiteral(
                   "SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=1\r\n")
            .arg(plant.uri(), kUser, kUserPassword)
            .toUtf8();
    }
    PlantFixture plant;
};

TEST_F(GoodGuest, AQtHostKeepsItsProcessAndItsApplicationAsItSetThem) {
    int argc = 1;
    char name[] = "qt-host";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const ProcessState before = ProcessState::now();
    ASSERT_EQ(before.dumpable, 1);
    ASSERT_NE(before.coreHard, 0u);

    void* module = dlopen(R10_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto sync = reinterpret_cast<R10PH_DBSyncXE>(dlsym(module, "DBSyncXE"));
    auto open =
        reinterpret_cast<R10PH_Ex_F_RMapaRegistroPHV6>(dlsym(module, "Ex_F_RMapaRegistroPHV6"));
    auto libExit = reinterpret_cast<R10PH_LibExit>(dlsym(module, "LibExit"));
    ASSERT_TRUE(sync && open && libExit);

    const QByteArray connection = block();
    EXPECT_EQ(sync(0, 0, connection.constData()), nullptr); // the session holds the passwords
    EXPECT_EQ(open(0, 0), nullptr);                         // a window in the host's loop
    QApplication::processEvents();
    QWidget* reportWindow = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("F_RMapaRegistroPHV6"))
            reportWindow = w;
    ASSERT_NE(reportWindow, nullptr) << "the report window did not open";

    const ProcessState after = ProcessState::now();
    EXPECT_EQ(after.coreSoft, before.coreSoft);
    EXPECT_EQ(after.coreHard, before.coreHard);
    EXPECT_EQ(after.dumpable, before.dumpable);
    EXPECT_EQ(after.msSansSerif, before.msSansSerif);
    EXPECT_EQ(after.cancelCaption, before.cancelCaption);

    // The module's forms still find their metric-compatible family, on their own fonts.
    if (QFontInfo(QFont(QStringLiteral("Liberation Sans"))).family() ==
        QLatin1String("Liberation Sans")) {
        EXPECT_EQ(QFontInfo(reportWindow->font()).family(), QStringLiteral("Liberation Sans"));
    }

    EXPECT_EQ(libExit(), nullptr);
    dlclose(module);
}

} // namespace
