// A plant database that another program holds locked at the moment of connecting: the
// connection waits like any statement does, and a lock that outlasts the wait is the
// server's "resource busy", never a file that is not a plant database.
#include "PlantFixture.h"
#include "plantdb/PlantDbDriver.h"
#include "plantdb/Sqlite.h"
#include "platform/db/Error.h"

#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace plantdb;
using namespace plantdb::test;

namespace {

using namespace std::chrono_literals;

// What connecting says while a second connection holds the file's exclusive lock for
// `held`, or "" when it connects.
QString connectWhileLocked(PlantFixture& f, std::chrono::milliseconds held) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(openDatabase(QFile::encodeName(f.path()).constData(), &raw, SQLITE_OPEN_READWRITE),
              SQLITE_OK);
    DbHandle holder(raw);
    plantdb::exec(holder.get(), QStringLiteral("BEGIN EXCLUSIVE"));
    std::thread release([&] {
        std::this_thread::sleep_for(held);
        plantdb::exec(holder.get(), QStringLiteral("COMMIT"));
    });
    const QString error = errorOf([&] { f.connect(); });
    release.join();
    return error;
}

} // namespace

TEST(LockAtConnect, IsWaitedForAndOutlastingTheWaitIsResourceBusy) {
    PlantFixture f;
    // The lock is taken before the connection starts and let go well within the wait.
    EXPECT_EQ(connectWhileLocked(f, 1500ms), QString());
    // Held past the wait (five seconds, as for any statement).
    const QString error = connectWhileLocked(f, 6500ms);
    EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-00054: "))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("not a plant database"))) << error.toStdString();
    // Once let go, the file is a plant database as before.
    EXPECT_EQ(errorOf([&] { f.connect(); }), QString());
}

TEST(LockAtConnect, OnlyAFileThatIsNoPlantDatabaseIsCalledOne) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"text", "yesterday's register\n"}, {"other SQLite database", {}}, // made below
    };
    for (const Case& k : cases) {
        const QString path = dir.filePath(QString::fromUtf8(k.name));
        if (k.content.isEmpty()) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(openDatabase(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE),
                      SQLITE_OK);
            DbHandle other(raw);
            plantdb::exec(other.get(), QStringLiteral("CREATE TABLE T (A)"));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(k.content.repeated(200));
        }
        db::Connection c;
        c.setDriver(std::make_shared<PlantDbDriver>());
        c.params().set(QStringLiteral("Database"), plantDbUri(path));
        c.params().set(QStringLiteral("User_Name"), kUser);
        c.params().set(QStringLiteral("Password"), kUserPassword);
        const QString error = errorOf([&] { c.open(); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-12154: ")) &&
                    error.contains(QStringLiteral("not a plant database")))
            << k.name << ": " << error.toStdString();
    }
}
