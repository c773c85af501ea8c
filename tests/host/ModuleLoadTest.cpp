#include "host/r10ph.h"
#include "tests/plantdb/PlantFixture.h"

#include <QByteArray>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using namespace plantdb::test;

// The module as a host sees it: a library opened by path and four functions found by name.
class LoadedModule {
public:
    LoadedModule() {
        handle_ = dlopen(R10_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            return;
        DBSyncXE = reinterpret_cast<R10PH_DBSyncXE>(dlsym(handle_, "DBSyncXE"));
        SetEmpresa = reinterpret_cast<R10PH_SetEmpresa>(dlsym(handle_, "SetEmpresa"));
        Ex = reinterpret_cast<R10PH_Ex_F_RMapaRegistroPHV6>(
            dlsym(handle_, "Ex_F_RMapaRegistroPHV6"));
        LibExit = reinterpret_cast<R10PH_LibExit>(dlsym(handle_, "LibExit"));
    }
    ~LoadedModule() {
        if (handle_)
            dlclose(handle_);
    }
    bool ok() const { return handle_ && DBSyncXE && SetEmpresa && Ex && LibExit; }
    void* symbol(const char* name) const { return dlsym(handle_, name); }

    R10PH_DBSyncXE DBSyncXE = nullptr;
    R10PH_SetEmpresa SetEmpresa = nullptr;
    R10PH_Ex_F_RMapaRegistroPHV6 Ex = nullptr;
    R10PH_LibExit LibExit = nullptr;

private:
    void* handle_ = nullptr;
};

QString text(const char* message) {
    return message ? QString::fromUtf8(message) : QString();
}

class ModuleLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The module reads its role settings when it is loaded.
        qputenv("R10_ROLE_NAME", kRole.toUtf8());
        qputenv("R10_ROLE_PASSWORD", kRolePassword.toUtf8());
    }
    void TearDown() override {
        qunsetenv("R10_ROLE_NAME");
        qunsetenv("R10_ROLE_PASSWORD");
    }
    QByteArray block(const QString& password) const {
        return QStringLiteral(
                   "SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=1\r\n")
            .arg(plant.uri(), kUser, password)
            .toUtf8();
    }
    PlantFixture plant;
};

TEST_F(ModuleLoadTest, AHostDrivesTheExportsInItsOrder) {
    LoadedModule module;
    ASSERT_TRUE(module.ok()) << dlerror();
    EXPECT_EQ(module.symbol("_ZN4host6Module8instanceEv"), nullptr);

    const QByteArray good = block(kUserPassword);
    EXPECT_EQ(text(module.DBSyncXE(0, 0, good.constData())), QString());
    EXPECT_EQ(text(module.SetEmpresa(2)), QString());
    // The same block again changes nothing and succeeds.
    EXPECT_EQ(text(module.DBSyncXE(0, 0, good.constData())), QString());

    EXPECT_EQ(text(module.LibExit()), QString());
    EXPECT_EQ(text(module.LibExit()), QString());
    // After LibExit only unloading is meaningful; the exports say so instead of crashing.
    EXPECT_FALSE(text(module.SetEmpresa(1)).isEmpty());
}

TEST_F(ModuleLoadTest, FailuresComeBackAsMessagesNotExceptions) {
    LoadedModule module;
    ASSERT_TRUE(module.ok()) << dlerror();
    const QByteArray wrong = block(QStringLiteral("wrong"));
    EXPECT_EQ(text(module.DBSyncXE(0, 0, wrong.constData())),
              QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_TRUE(text(module.DBSyncXE(0, 0, nullptr)).startsWith(QStringLiteral("ORA-12154")));
    EXPECT_TRUE(text(module.DBSyncXE(0, 0, "garbage\xff\xfe without equals"))
                    .startsWith(QStringLiteral("ORA-12154")));
    // No session: the company cannot be switched.
    EXPECT_FALSE(text(module.SetEmpresa(1)).isEmpty());
    EXPECT_EQ(text(module.LibExit()), QString());
}

} // namespace
