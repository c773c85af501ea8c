#include "platform/reporting/ShapedText.h"

#include "TestSupport.h"
#include "platform/reporting/Fonts.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/Units.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace rpt {
namespace {

using test::haveTool;
using test::runTool;
using test::tempPath;

// A page of lines in several fonts, drawn by a renderer that keeps lines from their third
// drawing on: the page drawn a first and a third time must come out the same, once from
// drawText and once from kept glyphs.
struct LinesPage {
    Document doc;
    int keepable = 0; // distinct (font, text) pairs the renderer may keep

    LinesPage() {
        doc.pageWidth = mm(210);
        doc.pageHeight = mm(297);
        Page& page = doc.appendPage(0, 1);
        const FontSpec plain{QStringLiteral("Arial"), 8};
        const FontSpec bold{QStringLiteral("Arial"), 8, true};
        const FontSpec large{QStringLiteral("Arial"), 12};
        const FontSpec serifItalic{QStringLiteral("Times New Roman"), 10, false, true};
        const FontSpec mono{QStringLiteral("Courier New"), 9};
        const FontSpec underlined{QStringLiteral("Arial"), 8, false, false, true};
        // The same texts in every font: a line kept for one font must not stand in for
        // another.
        const QStringList texts = {
            QStringLiteral("EX"),
            QStringLiteral("A"),
            QStringLiteral("5,87"),
            QStringLiteral("AVÁÇÕ Wa To fi"),
            QStringLiteral("Привет, мир"),
            QStringLiteral("x\u0301y and 日本"),
            QStringLiteral("  leading and trailing  "),
        };
        int y = mm(12);
        double x = 10.37;
        for (const FontSpec& fontSpec : {plain, bold, large, serifItalic, mono}) {
            const int font = doc.fontIndex(fontSpec);
            for (const QString& text : texts) {
                // Left ends at odd fractions of a dot, as measured layouts put them.
                addText(page, font, mm(x), y, text, 0, mm(80));
                x = x > 40 ? 10.37 : x + 3.91;
                y += mm(5);
                ++keepable;
            }
        }
        const int plainFont = doc.fontIndex(plain);
        // Condensed into boxes narrower than the line (and cut at the end where narrower
        // still: the lines differ at their beginnings, so each one cut stays a line of its
        // own), and page variables, in each alignment.
        const quint8 aligns[] = {0, PageItem::AlignCenter, PageItem::AlignRight};
        for (int i = 0; i < 3; ++i) {
            addText(page, plainFont, mm(110 + 30 * i), mm(20),
                    QStringLiteral("%1 10512345678901").arg(i), PageItem::Fitted | aligns[i],
                    mm(14));
            addText(page, plainFont, mm(110 + 30 * i), mm(26),
                    QStringLiteral("%1 CONDENAÇÃO TOTAL PELO SIF").arg(i),
                    PageItem::Fitted | aligns[i], mm(20));
            addText(page, plainFont, mm(110), mm(40 + 6 * i),
                    QStringLiteral("Página %1 de %2 (%3)")
                        .arg(kPageNumberMarker, kPageCountMarker)
                        .arg(i),
                    PageItem::PageVariable | aligns[i], mm(60));
            keepable += 3;
        }
        // Drawn with drawText every time: a font with a line through it, a tab, a right-to-left
        // run.
        addText(page, doc.fontIndex(underlined), mm(110), mm(70), QStringLiteral("EX"), 0, 0);
        addText(page, plainFont, mm(110), mm(76), QStringLiteral("a\tb"), 0, 0);
        addText(page, plainFont, mm(110), mm(82), QStringLiteral("abc שלום"), 0, 0);
        doc.setComplete(true);
    }

    void addText(Page& page, int font, int x, int y, const QString& text, quint8 flags, int w) {
        PageItem item;
        item.kind = ItemKind::Text;
        item.flags = flags;
        item.x = x;
        item.y = y;
        item.w = w;
        item.h = mm(2);
        item.ref = font;
        item.color = flags & PageItem::Fitted ? qRgb(160, 20, 20) : qRgb(0, 0, 0);
        item.text = text;
        page.items.push_back(item);
    }
};

QImage drawPage(PageRenderer& renderer, const Document& doc, double dpi) {
    const double scale = PageRenderer::scaleForDpi(dpi);
    QImage image(static_cast<int>(doc.pageWidth * scale), static_cast<int>(doc.pageHeight * scale),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.draw(painter, 0, scale);
    return image;
}

TEST(ShapedText, KeptLinesDrawTheSamePixelsAsDrawText) {
    LinesPage lines;
    for (double dpi : {96.0, 150.0, 300.0}) {
        SCOPED_TRACE(dpi);
        PageRenderer renderer(lines.doc);
        const QImage direct = drawPage(renderer, lines.doc, dpi);
        EXPECT_EQ(renderer.shapedText().kept(), 0);
        drawPage(renderer, lines.doc, dpi);
        const QImage kept = drawPage(renderer, lines.doc, dpi);
        // Every suitable line, each text once per font it is drawn in.
        EXPECT_EQ(renderer.shapedText().kept(), lines.keepable);
        EXPECT_TRUE(kept == direct);
    }
}

// Page content streams of a PDF, inflated, in page order.
QByteArrayList pageContents(const QByteArray& pdf) {
    static const QRegularExpression stream(
        QStringLiteral("<<\\s*/Length (\\d+) 0 R\\s*/Filter /FlateDecode\\s*>>\\s*stream\\r?\\n"));
    QByteArrayList pages;
    for (auto it = stream.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        const qsizetype start = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endstream", start);
        QByteArray compressed = pdf.mid(start, end - start);
        // qUncompress wants the inflated size ahead of the data; a low guess is grown.
        const quint32 guess = static_cast<quint32>(compressed.size()) * 8;
        compressed.prepend(char(guess & 0xff))
            .prepend(char((guess >> 8) & 0xff))
            .prepend(char((guess >> 16) & 0xff))
            .prepend(char(guess >> 24));
        const QByteArray content = qUncompress(compressed);
        if (content.startsWith("/GSa gs"))
            pages << content;
    }
    return pages;
}

TEST(ShapedText, KeptLinesWriteTheSamePdfPageAsDrawText) {
    LinesPage lines;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The page three times: drawText for the first two, kept glyphs for the third. The
    // first page of a file starts from another painter state; the second is the reference.
    exportPdf(lines.doc, buffer, {0, 0, 0});
    const QByteArrayList pages = pageContents(buffer.data());
    ASSERT_EQ(pages.size(), 3);
    EXPECT_GT(pages[1].count(" Tj"), 100);
    EXPECT_EQ(pages[2], pages[1]);

    if (!haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "poppler-utils not installed";
    const QString pdf = tempPath(QStringLiteral("shaped.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buffer.data());
    file.close();
    auto pageText = [&](int page) {
        const QString n = QString::number(page);
        return runTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                        pdf, QStringLiteral("-")});
    };
    const QString first = pageText(1);
    EXPECT_TRUE(first.contains(QStringLiteral("Привет, мир"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("AVÁÇÕ Wa To fi")));
    EXPECT_TRUE(first.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_EQ(pageText(2), first);
    EXPECT_EQ(pageText(3), first);
    // The fonts travel embedded, with their glyphs mapped back to text, kept glyphs or not:
    // the four Liberation faces, and the fallback face for the CJK characters where the
    // machine has one (a minimal system has none).
    const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
    const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    EXPECT_GE(rows.size(), 4) << fonts.toStdString();
    for (const QString& row : rows)
        EXPECT_TRUE(
            row.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s+\\w+\\s+yes"))))
            << row.toStdString();
}

TEST(ShapedText, ALineIsKeptFromItsThirdDrawing) {
    ShapedTextCache cache;
    const QFont font = referenceFont(FontSpec{});
    EXPECT_EQ(cache.find(0, font, QStringLiteral("EX")), nullptr);
    EXPECT_EQ(cache.find(0, font, QStringLiteral("EX")), nullptr);
    const ShapedLine* line = cache.find(0, font, QStringLiteral("EX"));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->runs.size(), 1);
    EXPECT_EQ(line->runs[0].glyphIndexes().size(), 2);
    // Baseline at zero, first glyph at the left end.
    EXPECT_EQ(line->runs[0].positions()[0], QPointF(0, 0));
    EXPECT_NE(cache.find(0, font, QStringLiteral("EX")), nullptr);
    // The same text in another font is counted on its own.
    EXPECT_EQ(
        cache.find(1, referenceFont(FontSpec{QStringLiteral("Arial"), 20}), QStringLiteral("EX")),
        nullptr);
    EXPECT_EQ(cache.kept(), 1);
}

TEST(ShapedText, FontsWithLinesThroughOrUnderTextAreNeverKept) {
    ShapedTextCache cache;
    for (int i = 0; i < 3; ++i) {
        FontSpec fontSpec;
        fontSpec.underline = i == 0;
        fontSpec.strikeOut = i == 1;
        QFont font = referenceFont(fontSpec);
        font.setOverline(i == 2);
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(cache.find(i, font, QStringLiteral("EX")), nullptr);
    }
    EXPECT_EQ(cache.kept(), 0);
}

struct TextCase {
    const char* name;
    const char16_t* text;
    bool suits;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapedTextSuits : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShapedTextSuits, OnlyLeftToRightTextWithoutControls) {
    const TextCase& c = GetParam();
    EXPECT_EQ(ShapedTextCache::suitsText(QString::fromUtf16(c.text)), c.suits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapedTextSuits,
    ::testing::Values(TextCase{"Latin", u"Câmara 1 - AÇÃO", true},
                      TextCase{"Cyrillic", u"Привет", true}, TextCase{"Cjk", u"日本語", true},
                      TextCase{"Combining", u"x\u0301y", true}, TextCase{"Tab", u"a\tb", false},
                      TextCase{"NewLine", u"a\nb", false},
                      TextCase{"C1Control", u"a\u0085b", false},
                      TextCase{"LineSeparator", u"a\u2028b", false},
                      TextCase{"Hebrew", u"abc \u05e9\u05dc\u05d5\u05dd", false},
                      TextCase{"Arabic", u"\u0645\u0631\u062d\u0628\u0627", false},
                      TextCase{"RightToLeftMark", u"a\u202eb", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rpt
