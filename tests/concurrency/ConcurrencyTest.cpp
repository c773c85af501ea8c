// One plant, many readers at once: batch runs started together, the report window's view
// in this process, and a writer committing meanwhile. Every register comes out identical
// to the one a quiet plant gives, or the run fails with one clear line.
#include "export/SpreadsheetOutput.h"
#include "plantdb/DemoData.h"
#include "plantdb/Sqlite.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "report/ReportOutput.h"
#include "report/ReportSource.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "report/WindowControls.h"
#include "search/PesquisaGlobal.h"
#include "tests/apps/r10-batch/BatchRun.h"
#include "tests/session/SessionFixture.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace batchtest;
using namespace std::chrono_literals;

// The demo data ends on this day. batchArgs repeats it as the text 15/12/2026, so the two must
// change together.
const QDate kDay(2026, 12, 15);

// A file that cannot be opened gives an empty array, so two missing files would compare equal. The
// tests therefore demand a minimum number of lines in the reference copy.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The view writes the selection's register as CSV, the plainest whole copy of it.
class CsvOutput : public report::ReportOutput {
public:
    explicit CsvOutput(QString file) : file_(std::move(file)) {}
    void preview(report::ReportSource& source) override {
        exporting::writeSpreadsheet(source, file_, exporting::SpreadsheetFormat::Csv);
    }
    void print(report::ReportSource& source) override { preview(source); }

private:
    QString file_;
};

// Commits every few milliseconds, each time holding the write lock for a while, without
// changing what the register shows.
class Writer {
public:
    explicit Writer(const QString& path) : thread_([this, path] { run(path); }) {}
    // The thread uses this object's members, so it must have ended before they are destroyed.
    // stop_ is read only between rounds, so the join can wait for a whole round, about 170 ms plus
    // the statements.
    ~Writer() {
        stop_ = true;
        thread_.join();
    }
    int commits() const { return commits_; }
    const QString& error() const { return error_; }

private:
    void run(const QString& path) {
        try {
            plantdb::PlantDatabase plant = plantdb::PlantDatabase::open(path);
            while (!stop_) {
                // IMMEDIATE takes SQLite's write lock at once instead of at the first write, so
                // the lock is held from here, through the 150 ms sleep, until COMMIT.
                plant.exec(QStringLiteral("BEGIN IMMEDIATE"));
                plant.exec(QStringLiteral("UPDATE ZERIM_PEC__MOTIVO_DESCLASSIFICACAO "
                                          "SET DESCRICAO = DESCRICAO"));
                std::this_thread::sleep_for(150ms);
                plant.exec(QStringLiteral("COMMIT"));
                ++commits_;
                // A short gap in which the other connections can get in; the lock is held for
                // roughly 150 of every 170 ms.
                std::this_thread::sleep_for(20ms);
            }
        } catch (const std::exception& e) {
            // An exception leaving a thread's function would end the whole process, so it is kept
            // as text and the loop ends.
            error_ = QString::fromUtf8(e.what());
        }
    }
    std::atomic<bool> stop_{false};
    std::atomic<int> commits_{0};
    QString error_;
    // Declared last, because the thread starts running as soon as it is constructed and reads
    // stop_, commits_ and error_, which must exist by then.
    std::thread thread_;
};

class Concurrency : public ::testing::Test {
protected:
    // The order counts: the Qt application must exist before the window is made, and the demo rows
    // and the session are in place before the window prepares itself.
    void SetUp() override {
        ui::application();
        db::FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        plantdb::DemoOptions demo;
        demo.lastDay = kDay;
        demo.days = 1;
        demo.animalsPerDay = 300;
        demo.chambers = 6;
        plantdb::generateDemoData(session.plant.db().handle(), demo, sessiontest::kUser);
        session.sync(session.block(QStringLiteral("1")));
        ASSERT_TRUE(dir.isValid());
        block = dir.filePath(QStringLiteral("block.txt"));
        QFile f(block);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The child programs get the same session block as the one synchronised in this process,
        // so both sides read the plant for the same session.
        f.write(session.block(QStringLiteral("1")));
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        window = std::make_unique<report::TF_RMapaRegistroPHV6>();
        window->prepareShow();
        window->cxDateEditDataAbate->setDate(kDay);
    }
    void TearDown() override {
        // The window goes first, while the session and its database still exist. The search dialog
        // is held outside the fixture, so it has to be freed by hand.
        window.reset();
        search::freeSearchDialog();
    }

    // none.conf is never written, so the runs find no settings at that path.
    QMap<QString, QString> environment() const {
        return {{QStringLiteral("R10_ROLE_PASSWORD"), plantdb::test::kRolePassword},
                {QStringLiteral("R10_CONFIG"), dir.filePath(QStringLiteral("none.conf"))}};
    }
    // Both files are named after the run, so runs working at the same time never share an output
    // path.
    QStringList batchArgs(const QString& name) const {
        return {QStringLiteral("--block"), block,
                QStringLiteral("--date"),  QStringLiteral("15/12/2026"),
                QStringLiteral("--out"),   dir.filePath(name + QStringLiteral(".pdf")),
                QStringLiteral("--csv"),   dir.filePath(name + QStringLiteral(".csv"))};
    }
    // The window's view; "" or what it told the user (its error box).
    QString view(const QString& csv) {
        // The recorder has to exist before the click to collect what is shown during it.
        const ui::MessageRecorder recorder;
        window->setReportOutput(std::make_unique<CsvOutput>(csv));
        // A failure can arrive as an exception or as a recorded message. Both come back as text,
        // so an empty result means that neither happened.
        try {
            window->B_VisualizaClick(window->B_Visualiza);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        QStringList shown;
        for (const ui::Message& m : recorder.messages())
            shown << m.text;
        return shown.join(QLatin1Char('\n'));
    }

    sessiontest::SessionFixture session;
    QTemporaryDir dir;
    QString block;
    std::unique_ptr<report::TF_RMapaRegistroPHV6> window;
};

// A quiet run fixes the reference, the CSV bytes and the printed summary. Then three batch
// programs and two window views read while the writer commits; each must match the reference byte
// for byte or fail with ORA-00054.
TEST_F(Concurrency, BatchRunsAndAWindowWhileAWriterCommitsGiveTheQuietRegister) {
    // The quiet plant's register, from the program and from the window.
    QString quietSummary;
    {
        BatchRun quiet(batchArgs(QStringLiteral("quiet")), environment(), dir.path(),
                       QStringLiteral("quiet"));
        ASSERT_EQ(quiet.wait(), 0) << quiet.stdErr().toStdString();
        // Paths in the summary differ by run name. Removing the directory and name turns a path
        // ending in quiet.csv into .csv, and one ending in busy0.csv into the same, so the
        // summaries can be compared.
        quietSummary = quiet.stdOut().remove(dir.filePath(QStringLiteral("quiet")));
    }
    const QByteArray quietCsv = readAll(dir.filePath(QStringLiteral("quiet.csv")));
    // Rules out an empty or nearly empty register, with which the comparisons below would prove
    // little.
    ASSERT_GT(quietCsv.count('\n'), 100);
    ASSERT_EQ(view(dir.filePath(QStringLiteral("quiet-window.csv"))), QString());
    ASSERT_EQ(readAll(dir.filePath(QStringLiteral("quiet-window.csv"))), quietCsv);

    // Now all at once.
    constexpr int kRuns = 3;
    {
        // Declared before runs and so destroyed after them: the writer is told to stop only when
        // the last run object is gone.
        const Writer writer(session.plant.path());
        std::vector<std::unique_ptr<BatchRun>> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(std::make_unique<BatchRun>(batchArgs(QStringLiteral("busy%1").arg(i)),
                                                      environment(), dir.path(),
                                                      QStringLiteral("busy%1").arg(i)));
        // The views run on this thread between starting the programs and waiting for them, so that
        // they overlap.
        for (int round = 0; round < 2; ++round) {
            const QString csv = dir.filePath(QStringLiteral("busy-window%1.csv").arg(round));
            const QString error = view(csv);
            // A view that meets the lock may give up, but its text must begin with ORA-00054;
            // another message fails the test.
            if (error.isEmpty())
                EXPECT_EQ(readAll(csv), quietCsv) << "window view " << round;
            else
                EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-00054"))) << error.toStdString();
        }
        for (int i = 0; i < kRuns; ++i) {
            SCOPED_TRACE(i);
            const int code = runs[i]->wait();
            const QString name = QStringLiteral("busy%1").arg(i);
            if (code == 0) {
                EXPECT_EQ(readAll(dir.filePath(name + QStringLiteral(".csv"))), quietCsv);
                EXPECT_EQ(runs[i]->stdOut().remove(dir.filePath(name)), quietSummary);
            } else {
                // One clear line, and no file written.
                const QString err = runs[i]->stdErr();
                EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
                EXPECT_TRUE(err.contains(QStringLiteral("ORA-00054"))) << err.toStdString();
                EXPECT_FALSE(QFile::exists(dir.filePath(name + QStringLiteral(".csv"))));
            }
        }
        // Without a commit the runs would have met no completed write, and a pass would say
        // nothing about concurrency. The empty error shows that the writer did not stop on an
        // exception.
        EXPECT_GT(writer.commits(), 0);
        EXPECT_EQ(writer.error(), QString());
    }
}

// Programs started on the demo at the same moment share it: the first makes it, the
// others wait for it, and every one writes the register.
TEST(DemoConcurrency, FourDemoRunsAtOnceAllSucceed) {
    QTemporaryDir data, out;
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(out.isValid());
    // The empty data directory means that no demo file exists at the start of the first round.
    const QMap<QString, QString> env{
        {QStringLiteral("XDG_DATA_HOME"), data.path()},
        {QStringLiteral("R10_CONFIG"), out.filePath(QStringLiteral("none.conf"))}};
    // Both directories outlive the loop, so the second round finds the demo file that the first
    // one left.
    for (const char* round : {"missing demo file", "existing demo file"}) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<BatchRun>> runs;
        for (int i = 0; i < 4; ++i)
            runs.push_back(std::make_unique<BatchRun>(
                QStringList{QStringLiteral("--demo"), QStringLiteral("--csv"),
                            out.filePath(QStringLiteral("demo%1.csv").arg(i))},
                env, out.path(), QStringLiteral("demo%1").arg(i)));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(runs[i]->wait(), 0) << i << ": " << runs[i]->stdErr().toStdString();
        // Each round overwrites the CSV files and compares them among themselves; demo0.csv is the
        // reference for the other three.
        const QByteArray first = readAll(out.filePath(QStringLiteral("demo0.csv")));
        EXPECT_GT(first.count('\n'), 10);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(readAll(out.filePath(QStringLiteral("demo%1.csv").arg(i))), first) << i;
    }
}

} // namespace
