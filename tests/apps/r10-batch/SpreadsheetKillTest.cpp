// Spreadsheets written by the batch program as its PDF is: a run killed at any moment leaves
// yesterday's file as it was and nothing else, neither beside it nor in the temporary
// folder; a temporary folder that cannot take the workbook is told in one line that names
// it, and nothing of the workbook library reaches standard error.
#include "plantdb/PlantDatabase.h"
#include "tests/apps/r10-batch/BatchRun.h"
#include "tests/plantdb/PlantFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QtEndian>
#include <array>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using namespace batchtest;

const QByteArray kYesterday = "yesterday's register";

// A plant with one slaughter day big enough for the workbook to take a while.
class SpreadsheetKill : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plant_ = new QTemporaryDir;
        plantdb::DemoOptions demo;
        demo.lastDay = QDate(2026, 12, 15);
        demo.days = 1;
        demo.animalsPerDay = 2500;
        demo.chambers = 10;
        const plantdb::DemoDatabase made =
            plantdb::createDemoDatabase(plant_->filePath(QStringLiteral("plant.db")), demo, false,
                                        plantdb::test::kFixtureIterations);
        rolePassword_ = made.rolePassword;
        block_ = plant_->filePath(QStringLiteral("block.txt"));
        QFile f(block_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SERVER NAME=" + made.uri.toUtf8() + "\r\nUSER NAME=" + made.userName.toUtf8() +
                "\r\nPASSWORD=" + made.userPassword.toUtf8() + "\r\nDEFAULT COMPANY=1\r\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    static void TearDownTestSuite() {
        delete plant_;
        plant_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(logs.isValid());
    }

    QMap<QString, QString> environment() const {
        return {{QStringLiteral("TMPDIR"), tmp.path()},
                {QStringLiteral("R10_ROLE_PASSWORD"), rolePassword_},
                {QStringLiteral("R10_CONFIG"), logs.filePath(QStringLiteral("none.conf"))}};
    }
    QStringList args(const QString& option, const QString& file) const {
        return {QStringLiteral("--block"),    block_, QStringLiteral("--date"),
                QStringLiteral("15/12/2026"), option, file};
    }
    // The same file a quiet run writes: equal bytes for the CSV; for the workbook (whose
    // archive carries the moment it was made, so its size may differ by a byte) a whole
    // archive: its closing record where the directory it names ends, with as many entries.
    static bool wholeLike(const QByteArray& file, const QByteArray& quiet) {
        if (file == quiet)
            return true;
        const auto closing = [](const QByteArray& zip) -> std::optional<std::array<quint32, 3>> {
            if (zip.size() < 22 || !zip.startsWith("PK\x03\x04"))
                return std::nullopt;
            const QByteArray end = zip.right(22);
            if (!end.startsWith("PK\x05\x06"))
                return std::nullopt;
            const auto* b = reinterpret_cast<const uchar*>(end.constData());
            return std::array<quint32, 3>{qFromLittleEndian<quint16>(b + 10),
                                          qFromLittleEndian<quint32>(b + 12),
                                          qFromLittleEndian<quint32>(b + 16)};
        };
        const auto mine = closing(file);
        const auto theirs = closing(quiet);
        return mine && theirs && (*mine)[0] == (*theirs)[0] &&
               qint64((*mine)[1]) + (*mine)[2] + 22 == file.size();
    }
    QByteArray content(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir out, tmp, logs;
    static inline QTemporaryDir* plant_ = nullptr;
    static inline QString block_;
    static inline QString rolePassword_;
};

TEST_F(SpreadsheetKill, AKilledRunLeavesYesterdaysFileAndNothingElse) {
    for (const char* kind : {"xlsx", "csv"}) {
        SCOPED_TRACE(kind);
        const QString name = QStringLiteral("R10.") + QString::fromLatin1(kind);
        const QString folder = out.filePath(QString::fromLatin1(kind));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QLatin1Char('/') + name;
        const QString option = QStringLiteral("--") + QString::fromLatin1(kind);
        // How long a whole run takes here, to kill the others all along the way.
        QElapsedTimer quiet;
        quiet.start();
        {
            BatchRun run(args(option, file), environment(), logs.path(), QStringLiteral("quiet"));
            ASSERT_EQ(run.wait(), 0) << run.stdErr().toStdString();
        }
        const qint64 whole = quiet.elapsed();
        const QByteArray quietFile = content(file);
        ASSERT_FALSE(quietFile.isEmpty());
        // The files are written in the last tenth or so of a run: most kills land there.
        for (const double moment : {0.3, 0.6, 0.85, 0.92, 0.95, 0.97, 0.98, 0.99, 1.0}) {
            {
                QFile old(file);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write(kYesterday);
            }
            BatchRun run(args(option, file), environment(), logs.path(), QStringLiteral("killed"));
            ASSERT_TRUE(run.started());
            // Killed at its moment, or as soon as anything shows in the temporary folder,
            // the moment a kill would leave it behind.
            QElapsedTimer since;
            since.start();
            const auto deadline = static_cast<qint64>(static_cast<double>(whole) * moment);
            while (since.elapsed() < deadline && entriesOf(tmp.path()).isEmpty())
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            ::kill(static_cast<pid_t>(run.pid()), SIGKILL);
            const int code = run.wait();
            SCOPED_TRACE(QStringLiteral("killed after %1 of %2 ms, exit %3")
                             .arg(since.elapsed())
                             .arg(whole)
                             .arg(code)
                             .toStdString());
            EXPECT_EQ(entriesOf(tmp.path()), QStringList()) << "left in the temporary folder";
            EXPECT_EQ(entriesOf(folder), QStringList{name});
            // Yesterday's file, or the new one whole: a run killed after it replaced the file
            // (while it was still ending) is killed too, so its exit code cannot tell.
            const QByteArray left = content(file);
            if (code != 0 && left != kYesterday) {
                EXPECT_TRUE(wholeLike(left, quietFile)) << "neither yesterday's nor a whole file";
            }
            // What one kill left must not be taken for what the next left.
            QDir(tmp.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(tmp.path()));
        }
    }
}

// A temporary folder on a file system of its own, too small for the workbook's scratch
// files: one private mount, made through a user namespace so that no privilege is needed.
TEST_F(SpreadsheetKill, AFullTemporaryFolderIsToldInOneLineThatNamesIt) {
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\""), tmp.path()});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        GTEST_SKIP() << "no private mounts here: " << probe.readAllStandardError().toStdString();

    const QString file = out.filePath(QStringLiteral("R10.xlsx"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kYesterday);
    }
    // The folder takes a little but not the workbook; the same run without the small
    // folder writes it, so what fails is the folder.
    for (const char* size : {"64k", "1m"}) {
        SCOPED_TRACE(size);
        QStringList command{QStringLiteral("-rm"),
                            QStringLiteral("sh"),
                            QStringLiteral("-c"),
                            QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$0\" && exec \"$@\"")
                                .arg(QString::fromLatin1(size)),
                            tmp.path(),
                            batchProgram()};
        command += args(QStringLiteral("--xlsx"), file);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto [key, value] : environment().asKeyValueRange())
            env.insert(key, value);
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("unshare"), command);
        ASSERT_TRUE(run.waitForFinished(300000));
        const QString err = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_EQ(run.exitCode(), 1) << err.toStdString();
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("[ERROR]"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("\"%1\"").arg(tmp.path()))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("não há espaço livre no disco")))
            << err.toStdString();
        EXPECT_EQ(content(file), kYesterday);
        EXPECT_EQ(entriesOf(out.path()), QStringList{QStringLiteral("R10.xlsx")});
    }
}

} // namespace
