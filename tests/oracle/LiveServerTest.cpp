// For a plant's IT staff, against their own Oracle server; skipped unless
// R10_ORACLE_TEST_BLOCK names a connection block file (see the README). It
//  1. renders a small register on the embedded server (once plain, once with lot,
//     destination and chamber lists staged), reads a period summary, keeping every
//     statement the module sends and the columns of every query, and adds the pickers'
//     statements;
//  2. connects to the server with the block and the installation's role settings, parses
//     every statement there and describes every query, comparing field types;
//  3. renders the register of the chosen day (R10_ORACLE_TEST_DATE yyyy-mm-dd, default
//     yesterday; R10_ORACLE_TEST_LINE, default the first line) to R10_ORACLE_TEST_PDF
//     (default a temporary file).
#include "apps/common/BlockFile.h"
#include "apps/r10-batch/BatchRenderer.h"
#include "oracle/OracleConnection.h"
#include "plantdb/PlantDbDriver.h"
#include "report/PickerStatements.h"
#include "summary/SummaryReader.h"
#include "tests/report/window/WindowFixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>
#include <set>

namespace {

struct Recorded {
    QString sql;
    bool query = false;
    std::vector<db::ColumnInfo> columns;
};

class RecordingConnection : public db::DriverConnection {
public:
    RecordingConnection(std::unique_ptr<db::DriverConnection> inner, std::vector<Recorded>& out)
        : inner_(std::move(inner)), out_(out) {}
    void execute(const QString& sql, const db::BoundParams& params) override {
        out_.push_back({sql, false, {}});
        inner_->execute(sql, params);
    }
    std::unique_ptr<db::Cursor> open(const QString& sql, const db::BoundParams& params) override {
        auto cursor = inner_->open(sql, params);
        out_.push_back({sql, true, cursor->columns()});
        return cursor;
    }
    void executeArray(const QString& sql, const std::vector<db::BoundParams>& rows,
                      const db::RowErrorHandler& onRowError) override {
        out_.push_back({sql, false, {}});
        inner_->executeArray(sql, rows, onRowError);
    }

private:
    std::unique_ptr<db::DriverConnection> inner_;
    std::vector<Recorded>& out_;
};

class RecordingDriver : public db::Driver {
public:
    explicit RecordingDriver(std::vector<Recorded>& out) : out_(out) {}
    bool accepts(const db::ConnectionParams& p) const override { return inner_.accepts(p); }
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams& p) override {
        return std::make_unique<RecordingConnection>(inner_.connect(p), out_);
    }

private:
    plantdb::PlantDbDriver inner_;
    std::vector<Recorded>& out_;
};

bool isSetRole(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("^\\s*SET\\s+ROLE\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

std::vector<Recorded> embeddedStatements() {
    std::vector<Recorded> recorded;
    sessiontest::SessionFixture f;
    plantdb::test::addSmallPlant(f.plant.db());
    windowtest::addLinesAndChamber(f.plant.db());
    f.connection().setDriver(std::make_shared<RecordingDriver>(recorded));
    f.sync(f.block());
    QTemporaryDir dir;
    batch::ReportChoices choices;
    choices.line = 70;
    choices.slaughterDate = QDate(2026, 12, 15);
    batch::renderToPdf(choices, dir.filePath(QStringLiteral("embedded.pdf")));
    // With lists typed in, the register stages them on the server before anything else;
    // lists that match nothing end in "no readings", after the staging statements.
    choices.lots = QStringList{QStringLiteral("1")};
    choices.destinations = QStringList{QStringLiteral("1")};
    choices.chambers = QStringList{QStringLiteral("1")};
    try {
        batch::renderToPdf(choices, dir.filePath(QStringLiteral("embedded-lists.pdf")));
    } catch (const std::exception&) {
    }
    // The period summary's own statements.
    summary::SummaryChoices period;
    period.period = summary::checkedPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31));
    summary::readSummary(f.connection(), period);
    for (const QString& sql :
         {report::destinoPickerSql(), report::lotePickerSql(1, QStringLiteral("15/12/2026")),
          report::camaraPickerSql(1, QDate(2026, 12, 15))})
        f.connection().openCursor(sql, {});
    search::freeSearchDialog();
    return recorded;
}

TEST(LiveOracleServer, StatementsDescribeAlikeAndTheChosenDayRenders) {
    const QString blockPath = qEnvironmentVariable("R10_ORACLE_TEST_BLOCK");
    if (blockPath.isEmpty())
        GTEST_SKIP() << "R10_ORACLE_TEST_BLOCK is not set: the live suite runs only against a "
                        "plant's Oracle server";
    ui::application();
    db::FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");

    // 1. What the module sends, and the field types the embedded server gives.
    const std::vector<Recorded> recorded = embeddedStatements();
    ASSERT_FALSE(recorded.empty());

    // 2. The live server, with the installation's role settings.
    session::registerDrivers();
    session::TGlobal_Library live;
    session::Global_Library = &live;
    struct Unset {
        ~Unset() { session::Global_Library = nullptr; }
    } unset;
    const QByteArray block = apps::readBlockFile(blockPath);
    host::applyConnectionBlock(live.DBXConnection, host::ConnectionBlock::parse(block.constData()));
    live.DBXConnection.open();
    auto* server = dynamic_cast<oracle::OracleConnection*>(&live.DBXConnection.session());
    ASSERT_NE(server, nullptr) << "the block's SERVER NAME is not an Oracle connect string";

    std::set<QString> done;
    int queries = 0, others = 0;
    for (const Recorded& r : recorded) {
        if (isSetRole(r.sql) || !done.insert(r.sql).second)
            continue;
        SCOPED_TRACE(r.sql.toStdString());
        if (!r.query) {
            ++others;
            EXPECT_NO_THROW(server->parse(r.sql));
            continue;
        }
        ++queries;
        std::vector<db::ColumnInfo> described;
        ASSERT_NO_THROW(described = server->describe(r.sql));
        ASSERT_EQ(described.size(), r.columns.size());
        for (std::size_t i = 0; i < described.size(); ++i) {
            EXPECT_EQ(described[i].name.toUpper(), r.columns[i].name.toUpper());
            EXPECT_EQ(db::sourceTypeName(live.DBXConnection.fieldTypeFor(described[i])),
                      db::sourceTypeName(live.DBXConnection.fieldTypeFor(r.columns[i])))
                << "column " << r.columns[i].name.toStdString();
        }
    }
    std::cout << "described " << queries << " queries and parsed " << others
              << " other statements on the server\n";

    // 3. The register of the chosen day.
    batch::ReportChoices choices;
    const QString day = qEnvironmentVariable("R10_ORACLE_TEST_DATE");
    choices.slaughterDate =
        day.isEmpty() ? QDate::currentDate().addDays(-1) : QDate::fromString(day, Qt::ISODate);
    ASSERT_TRUE(choices.slaughterDate->isValid()) << "R10_ORACLE_TEST_DATE is not yyyy-mm-dd";
    const QString line = qEnvironmentVariable("R10_ORACLE_TEST_LINE");
    if (!line.isEmpty())
        choices.line = line.toDouble();
    QTemporaryDir dir;
    QString out = qEnvironmentVariable("R10_ORACLE_TEST_PDF");
    if (out.isEmpty())
        out = dir.filePath(QStringLiteral("R10-live.pdf"));
    const batch::RenderResult result = batch::renderToPdf(choices, out);
    EXPECT_GT(result.pages, 0);
    std::cout << "rendered " << result.pages << " pages, " << result.openings
              << " chamber openings, to " << out.toStdString() << "\n";
}

} // namespace
