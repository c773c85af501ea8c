#include "platform/reporting/TextFit.h"

#include "TestSupport.h"
#include "platform/reporting/Band.h"
#include "platform/reporting/Components.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Units.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace rpt {
namespace {

struct FitCase {
    const char* name;
    double text, box;
    quint8 align;
    double scale, offset;
    bool clipped;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class LineFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LineFitTest, CondensesToTheBoxThenClips) {
    const FitCase& c = GetParam();
    const LineFit fit = fitLine(c.text, c.box, c.align);
    EXPECT_DOUBLE_EQ(fit.scale, c.scale);
    EXPECT_DOUBLE_EQ(fit.offset, c.offset);
    EXPECT_EQ(fit.clipped, c.clipped);
}

constexpr quint8 kCenter = PageItem::AlignCenter, kRight = PageItem::AlignRight;
INSTANTIATE_TEST_SUITE_P(
    Cases, LineFitTest,
    ::testing::Values(FitCase{"Fits", 80, 100, 0, 1, 0, false},
                      FitCase{"FitsExactly", 100, 100, kRight, 1, 0, false},
                      FitCase{"Condensed", 125, 100, 0, 0.8, 0, false},
                      FitCase{"CondensedCentred", 125, 100, kCenter, 0.8, 0, false},
                      FitCase{"AtTheLimit", 100 / kMinimumTextScale, 100, kRight, kMinimumTextScale,
                              0, false},
                      FitCase{"ClippedLeft", 200, 100, 0, kMinimumTextScale, 0, true},
                      FitCase{"ClippedCentred", 200, 100, kCenter, kMinimumTextScale, -20, true},
                      FitCase{"ClippedRight", 200, 100, kRight, kMinimumTextScale, -40, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines too wide even condensed lose their end, never their beginning: as many characters
// as fit at the readable limit, then "…". Every character 10 units wide here.
struct ElideCase {
    const char* name;
    const char* text;
    double box;
    const char* shown;
};

void PrintTo(const ElideCase& c, std::ostream* os) {
    *os << c.name;
}

class ElideTest : public ::testing::TestWithParam<ElideCase> {};

TEST_P(ElideTest, KeepsTheBeginning) {
    const ElideCase& c = GetParam();
    const auto width = [](const QString& s) { return 10.0 * s.size(); };
    const QString shown = elideLine(QString::fromUtf8(c.text), c.box, width);
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    EXPECT_LE(width(shown) * kMinimumTextScale, std::max(c.box, width(QStringLiteral("…")) * 0.7));
}

INSTANTIATE_TEST_SUITE_P(Cases, ElideTest,
                         ::testing::Values(
                             // 50 units hold 71 at the readable limit: six characters and the mark.
                             ElideCase{"Cut", "ABCDEFGHIJ", 50, "ABCDEF…"},
                             ElideCase{"FitsCondensed", "ABCDEFG", 50, "ABCDEFG"},
                             // A blank before the mark goes with the cut.
                             ElideCase{"NoBlankBeforeTheMark", "ABCDE FGHIJ", 50, "ABCDE…"},
                             // An accented letter written as a letter and its mark is never parted.
                             ElideCase{"WholeCharacters", "ABCDEFG\u0301HIJ", 57, "ABCDEF…"},
                             ElideCase{"OnlyTheMark", "ABCDEFGHIJ", 5, "…"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels in 20 mm boxes, one row each: a 15-digit number that fits once condensed and a
// text too long for the readable limit, in each alignment.
struct FitReport {
    static constexpr double kLeft = 30, kWidth = 20, kRow = 6;
    Report report;
    std::vector<Label*> labels;

    FitReport() {
        PageSetup setup;
        setup.marginLeft = setup.marginTop = setup.marginRight = setup.marginBottom = 0;
        report.setPageSetup(setup);
        Band* band = report.addBand(BandType::PageHeader);
        band->setHeight(mm(6 * kRow));
        const QString number = QStringLiteral("105123456789012");
        const QString longText = QStringLiteral("CONDENAÇÃO TOTAL PELO SIF - DESTINO GRAXARIA");
        int i = 0;
        for (const QString& text : {number, longText})
            for (HAlign align : {HAlign::Left, HAlign::Center, HAlign::Right}) {
                auto* l = band->add<Label>(QStringLiteral("lbl%1").arg(i));
                l->setCaption(text);
                l->setBounds(mm(kLeft), mm(kRow * i), mm(kWidth), mm(4));
                l->setFont(QStringLiteral("Arial"), 8);
                l->setAlignment(align);
                l->setFitToWidth(true);
                labels.push_back(l);
                ++i;
            }
    }
};

// Ink of a page image between two heights (micrometres from the paper's top), as the
// leftmost and rightmost inked columns in micrometres; {-1, -1} when there is none.
std::pair<double, double> inkAcross(const QImage& image, double dpi, int top, int bottom) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    int first = -1, last = -1;
    for (int y = static_cast<int>(top * dpi / 25400); y <= static_cast<int>(bottom * dpi / 25400);
         ++y)
        for (int x = 0; x < gray.width(); ++x)
            if (gray.constScanLine(y)[x] < 160) {
                if (first < 0 || x < first)
                    first = x;
                last = std::max(last, x + 1);
            }
    if (first < 0)
        return {-1, -1};
    return {first * 25400.0 / dpi, last * 25400.0 / dpi};
}

void expectInsideTheBoxes(const QImage& image, double dpi, const char* device) {
    SCOPED_TRACE(device);
    const double left = mm(FitReport::kLeft), right = mm(FitReport::kLeft + FitReport::kWidth);
    const double pixel = 25400.0 / dpi;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int top = mm(FitReport::kRow * i), bottom = mm(FitReport::kRow * i + 4);
        const auto [first, last] = inkAcross(image, dpi, top, bottom);
        ASSERT_GE(first, 0) << "nothing drawn";
        EXPECT_GE(first, left - pixel);
        EXPECT_LE(last, right + pixel);
        // Condensed or clipped, the line fills its box from edge to edge.
        EXPECT_LT(first, left + mm(1));
        EXPECT_GT(last, right - mm(1));
    }
}

TEST(TextFit, LinesWiderThanTheirBoxesStayInsideOnScreenAndInPdf) {
    FitReport r;
    const Document& doc = r.report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    // Every line became a fitted item on its box; a text that fits stays as it was.
    int fitted = 0;
    for (const auto held = doc.page(0); const PageItem& item : held->items)
        if (item.kind == ItemKind::Text) {
            EXPECT_TRUE(item.flags & PageItem::Fitted) << item.text.toStdString();
            EXPECT_EQ(item.x, mm(FitReport::kLeft));
            EXPECT_EQ(item.w, mm(FitReport::kWidth));
            ++fitted;
        }
    EXPECT_EQ(fitted, 6);

    for (double dpi : {96.0, 300.0})
        expectInsideTheBoxes(renderPageImage(doc, 0, dpi), dpi, "screen");

    if (!test::haveTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "pdftoppm not installed";
    const QString pdf = test::tempPath(QStringLiteral("fit.pdf"));
    exportPdf(doc, pdf);
    const QString prefix = test::tempPath(QStringLiteral("fit"));
    test::runTool(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                   QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    expectInsideTheBoxes(page, 300, "pdf");
}

// The reason list of a half carcass with many reasons, centred: the first codes are the ones
// shown, on screen and in the PDF, with "…" where the line was cut.
TEST(TextFit, ACutLineKeepsItsBeginningInEveryAlignment) {
    FitReport r;
    const QString reasons = QStringLiteral("01 - HEMATOMA, 02 - CONTUSÃO, 03 - ABSCESSO, "
                                           "04 - FRATURA, 05 - CONTAMINAÇÃO FECAL");
    for (Label* l : r.labels)
        l->setCaption(reasons);
    const Document& doc = r.report.generate();
    for (double dpi : {96.0, 300.0})
        expectInsideTheBoxes(renderPageImage(doc, 0, dpi), dpi, "screen");

    if (!test::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext not installed";
    const QString pdf = test::tempPath(QStringLiteral("cut.pdf"));
    exportPdf(doc, pdf);
    const QString text = test::runTool(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int cut = 0;
    for (const QString& line : lines) {
        if (!line.contains(QStringLiteral("HEMATOMA")))
            continue;
        ++cut;
        EXPECT_TRUE(line.startsWith(QStringLiteral("01 - HEMATOMA"))) << line.toStdString();
        EXPECT_TRUE(line.trimmed().endsWith(QStringLiteral("…"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("FECAL"))) << line.toStdString();
    }
    EXPECT_EQ(cut, 6) << text.toStdString();
}

TEST(TextFit, ATextThatFitsIsLaidOutAsBefore) {
    FitReport r;
    for (Label* l : r.labels)
        l->setCaption(QStringLiteral("12345"));
    const Document& doc = r.report.generate();
    for (const auto held = doc.page(0); const PageItem& item : held->items)
        if (item.kind == ItemKind::Text) {
            EXPECT_FALSE(item.flags & PageItem::Fitted);
            EXPECT_LT(item.w, mm(FitReport::kWidth));
        }
}

} // namespace
} // namespace rpt
