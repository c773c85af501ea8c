// Demo set-ups that meet each other or a locked file: several programs started with the
// demo at once all get working accounts, and a lock never makes the demo file anew.
#include "PlantFixture.h"
#include "plantdb/PlantDbDriver.h"
#include "plantdb/Sqlite.h"
#include "platform/db/Error.h"

#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

using namespace plantdb;
using namespace plantdb::test;

namespace {

using namespace std::chrono_literals;

DemoOptions smallDemo() {
    DemoOptions demo;
    demo.lastDay = QDate(2026, 12, 14);
    demo.days = 1;
    demo.animalsPerDay = 20;
    demo.chambers = 2;
    return demo;
}

// What logging on with the demo's accounts and enabling its role says, or "".
QString logOnWith(const DemoDatabase& demo) {
    return errorOf([&] {
        db::Connection c;
        c.setDriver(std::make_shared<PlantDbDriver>());
        c.params().set(QStringLiteral("Database"), demo.uri);
        c.params().set(QStringLiteral("User_Name"), demo.userName);
        c.params().set(QStringLiteral("Password"), demo.userPassword);
        c.open();
        exec(c,
             QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(demo.roleName, demo.rolePassword));
    });
}

bool hasMarker(const QString& path) {
    auto stmt = prepare(PlantDatabase::open(path).handle(),
                        QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC__MOTIVO_DESCLASSIFICACAO "
                                       "WHERE CODIGO = 999"));
    return sqlite3_step(stmt.get()) == SQLITE_ROW && sqlite3_column_int(stmt.get(), 0) == 1;
}

} // namespace

TEST(DemoSetUp, FourAtOnceAllGetAccountsThatOpenIt) {
    // Once on a missing file (all four race to make it), once on an existing one.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    for (const char* round : {"missing file", "existing file"}) {
        std::vector<std::optional<DemoDatabase>> made(4);
        std::vector<QString> errors(4);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < made.size(); ++i)
            threads.emplace_back([&, i] {
                errors[i] = errorOf(
                    [&] { made[i] = prepareDemoDatabase(path, smallDemo(), kFixtureIterations); });
            });
        for (auto& t : threads)
            t.join();
        for (std::size_t i = 0; i < made.size(); ++i) {
            ASSERT_EQ(errors[i], QString()) << round << " #" << i;
            EXPECT_EQ(logOnWith(*made[i]), QString()) << round << " #" << i;
        }
    }
}

TEST(DemoSetUp, KeepsItsAccountsAndNeverRemakesALockedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    const DemoDatabase first = prepareDemoDatabase(path, smallDemo(), kFixtureIterations);
    PlantDatabase::open(path).exec(
        QStringLiteral("INSERT INTO ZERIM_PEC__MOTIVO_DESCLASSIFICACAO (CODIGO, DESCRICAO) "
                       "VALUES (999, 'MARCA')"));
    // The accounts made with the file stay: a program still running with them keeps working.
    const DemoDatabase second = prepareDemoDatabase(path, smallDemo(), kFixtureIterations);
    EXPECT_EQ(second.userPassword, first.userPassword);
    EXPECT_EQ(second.rolePassword, first.rolePassword);
    EXPECT_EQ(logOnWith(first), QString());
    // Kept only where the user alone can read them.
    const QFileDevice::Permissions kept = QFile::permissions(path + QStringLiteral(".credentials"));
    EXPECT_TRUE(kept.testFlag(QFileDevice::ReadOwner));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(kept & others) << std::hex << kept.toInt();

    // A lock held past the wait stops the set-up with the server's reason; the file stays.
    sqlite3* raw = nullptr;
    ASSERT_EQ(openDatabase(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE),
              SQLITE_OK);
    DbHandle holder(raw);
    plantdb::exec(holder.get(), QStringLiteral("BEGIN EXCLUSIVE"));
    const QString error =
        errorOf([&] { prepareDemoDatabase(path, smallDemo(), kFixtureIterations); });
    plantdb::exec(holder.get(), QStringLiteral("COMMIT"));
    EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-00054: "))) << error.toStdString();
    EXPECT_TRUE(hasMarker(path));
    EXPECT_EQ(logOnWith(first), QString());
}
