// The summary's pages: what the table and the charts put on them, and the PDF read back.
#include "summary/SummaryDocument.h"

#include "summary/SummaryCharts.h"
#include "summary/SummaryLayout.h"
#include "summary/SummaryReader.h"
#include "tests/session/SessionFixture.h"
#include "tests/summary/SummaryPlant.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace sessiontest;
using namespace summarytest;

// Text is measured through Qt's GUI application object; the tests share one.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "summary_tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment); // gtest owns it

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList texts(const rpt::Document& d, int page) {
    QStringList out;
    for (const auto held = d.page(page); const auto& item : held->items)
        if (item.kind == rpt::ItemKind::Text)
            out << d.resolveText(*held, item);
    return out;
}

class SummaryDocument : public ::testing::Test {
protected:
    void SetUp() override {
        addSummaryPlant(f.plant.db());
        f.sync(f.block(QStringLiteral("1")));
        summary::SummaryChoices choices;
        choices.period = {kDay1, kDay4};
        data = summary::readSummary(f.connection(), choices);
        document = summary::buildSummaryDocument(data);
    }

    SessionFixture f;
    summary::PeriodSummary data;
    std::unique_ptr<rpt::Document> document;
};

TEST_F(SummaryDocument, ATablePageAndAChartPagePerLine) {
    ASSERT_EQ(document->pageCount(), 2);
    EXPECT_EQ(document->orientation, rpt::Orientation::Landscape);
    const QStringList table = texts(*document, 0);
    for (const char* expected :
         {"R10 - Resumo de pH das Câmaras por Período", "Página 1 de 2", "% HLT", "% CHN",
          "Câmara: 1 - RESFRIAMENTO 01", "01/12/2026", "02/12/2026", "04/12/2026", "50,0", "66,7",
          "75,0", "Total do período", "pH Aceito Maturacao: >= 5,50 E <= 6,00"})
        EXPECT_TRUE(table.contains(QString::fromUtf8(expected))) << expected;
    // The day without slaughter is not a row of the table.
    EXPECT_FALSE(table.contains(QStringLiteral("03/12/2026")));
    EXPECT_TRUE(texts(*document, 1).contains(QStringLiteral("Página 2 de 2")));
}

TEST_F(SummaryDocument, TheChartsAreDrawnWithTheEnginesPrimitives) {
    int segments = 0, points = 0, bars = 0;
    for (const auto held = document->page(1); const auto& item : held->items) {
        if (item.kind == rpt::ItemKind::Line && item.color == summary::chamberColor(0))
            ++segments;
        if (item.kind == rpt::ItemKind::Rect && (item.flags & rpt::PageItem::Ellipse))
            ++points;
        if (item.kind == rpt::ItemKind::Rect && item.fill == 0xff4a7ebb)
            ++bars;
    }
    // 01/12 to 02/12, and 02/12 to 04/12 across the day without slaughter.
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(points, 3);
    // Eight readings in eight different bins of 0.05.
    EXPECT_EQ(bars, 8);
}

TEST_F(SummaryDocument, ThePdfReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("resumo.pdf"));
    summary::writeSummaryPdf(*document, file);
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {file})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const char* expected :
         {"R10 - Resumo de pH das Câmaras por Período", "RESFRIAMENTO 01", "Desvio Padrão",
          "Distribuição do pH no Período", "% de Meias Carcaças Não Conformes por Dia e Câmara"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

TEST(SummaryChart, AChamberMissingASlaughterDayBreaksItsLine) {
    // Chamber A has readings on every slaughter day, chamber B misses the second one.
    summary::PeriodSummary s;
    s.period = {kDay1, kDay4};
    summary::LineSummary line;
    line.description = QStringLiteral("LINHA");
    auto chamber = [](double id, std::vector<QDate> days) {
        summary::ChamberSummary c;
        c.id = id;
        c.description = QStringLiteral("CAMARA %1").arg(id);
        for (const QDate& d : days) {
            summary::ChamberDay day;
            day.day = d;
            day.figures.halves = 4;
            day.figures.notConforming = 1;
            c.days.push_back(day);
        }
        return c;
    };
    line.chambers = {chamber(1, {kDay1, kDay2, kDay4}), chamber(2, {kDay1, kDay4})};
    s.lines = {line};
    const auto document = summary::buildSummaryDocument(s);
    std::map<QRgb, int> segments;
    for (const auto held = document->page(document->pageCount() - 1);
         const auto& item : held->items)
        if (item.kind == rpt::ItemKind::Line)
            ++segments[item.color];
    EXPECT_EQ(segments[summary::chamberColor(0)], 2);
    EXPECT_EQ(segments[summary::chamberColor(1)], 0);
}

TEST(SummaryScale, NiceCeilings) {
    const std::pair<double, double> cases[] = {{0, 1}, {0.7, 1}, {1, 1},   {1.2, 2},    {3, 5},
                                               {5, 5}, {7, 10},  {14, 20}, {0.04, 0.05}};
    for (const auto& [value, ceiling] : cases)
        EXPECT_DOUBLE_EQ(summary::niceCeiling(value), ceiling) << value;
}

} // namespace
