/*
 * Compares digit shaping and digit drawing with what Qt's own text layout and QPainter give for
 * the same fonts and strings. One helper supplies the digit strings for two comparisons: glyphs,
 * positions and widths line by line, and rendered pages pixel by pixel at three resolutions.
 * Smaller tests pin which fonts and strings the shaper turns down. The last test leaves the shaper
 * and puts the same questions to a TextMeasurer repeatedly, checking it against fresh measurers
 * and the font metrics.
 */
#include "platform/reporting/DigitShaper.h"

#include "TestSupport.h"
#include "platform/reporting/Fonts.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/Units.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace rpt {
namespace {

// Digit lines a register draws (ear tags, serial numbers), every pair of digits, runs of one
// digit (where kerning of a digit with itself adds up) and random ones of every length.
QStringList digitLines() {
    QStringList lines = {
        QStringLiteral("0"),    QStringLiteral("1111111"), QStringLiteral("105123456789012"),
        QStringLiteral("0000"), QStringLiteral("7171717"), QStringLiteral("9876543210")};
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            lines << QString::number(a) + QString::number(b);
    // The fixed seed gives the same 40 random lines on each run, so a failing line can be
    // reproduced. With the 6 literals and 100 pairs the list has 146 entries, in that order; the
    // renderer test takes its lines from the front.
    QRandomGenerator random(29);
    for (int length = 1; length <= 40; ++length) {
        QString line;
        for (int i = 0; i < length; ++i)
            line += QChar(u'0' + random.bounded(10));
        lines << line;
    }
    return lines;
}

struct FontCase {
    const char* name;
    FontSpec fontSpec;
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}

class DigitShaperFonts : public ::testing::TestWithParam<FontCase> {};

// The shaper stands in for the text layout only where it gives the very glyphs, positions
// and widths the layout gives: the lines are drawn and measured as before, to the 1/64 dot.
TEST_P(DigitShaperFonts, PlacesAndMeasuresDigitsAsTheTextLayout) {
    const QFont font = referenceFont(GetParam().fontSpec);
    const QFontMetricsF metrics(font);
    DigitShaper shaper(font);
    ASSERT_TRUE(shaper.usable());
    for (const QString& text : digitLines()) {
        SCOPED_TRACE(text.toStdString());
        const ShapedLine expected = shapeLine(font, text);
        const ShapedLine shaped = shaper.shape(text);
        // The loop indexes both lists by the position in shaped.runs; a shorter expected list
        // would be read past its end, hence ASSERT and not EXPECT.
        ASSERT_EQ(shaped.runs.size(), expected.runs.size());
        for (qsizetype i = 0; i < shaped.runs.size(); ++i) {
            EXPECT_EQ(shaped.runs[i].glyphIndexes(), expected.runs[i].glyphIndexes());
            EXPECT_EQ(shaped.runs[i].positions(), expected.runs[i].positions());
            EXPECT_TRUE(shaped.runs[i].rawFont() == expected.runs[i].rawFont());
        }
        // Compared without a tolerance: a width that is off by one rounding step fails, since the
        // two sides must be interchangeable.
        EXPECT_EQ(shaper.width(text), metrics.horizontalAdvance(text));
    }
    // Asked again after the 146 lines, because shaping must not have cost the shaper its usable
    // state.
    EXPECT_TRUE(shaper.usable());
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DigitShaperFonts,
    ::testing::Values(FontCase{"Register", FontSpec{QStringLiteral("Arial"), 7}},
                      FontCase{"Bold", FontSpec{QStringLiteral("Arial"), 8, true}},
                      FontCase{"Large", FontSpec{QStringLiteral("Arial"), 20}},
                      FontCase{"SerifItalic",
                               FontSpec{QStringLiteral("Times New Roman"), 10, false, true}},
                      FontCase{"Mono", FontSpec{QStringLiteral("Courier New"), 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DigitShaper, FontsWithLinesThroughOrUnderTextAreLeftToTheLayout) {
    FontSpec underlined;
    underlined.underline = true;
    FontSpec struck;
    struck.strikeOut = true;
    EXPECT_FALSE(DigitShaper(referenceFont(underlined)).usable());
    EXPECT_FALSE(DigitShaper(referenceFont(struck)).usable());
}

struct TextCase {
    const char* name;
    const char16_t* text;
    bool digits;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class DigitShaperTexts : public ::testing::TestWithParam<TextCase> {};

// isDigits is called without a shaper or a font. An empty text counts as not digits, and one
// foreign character is enough to turn a text down, as in "1234-A". The Arabic-Indic and full-width
// cases are decimal digits to Unicode, so a test by QChar::isDigit would let them through.
TEST_P(DigitShaperTexts, TakesOnlyAsciiDigits) {
    const TextCase& c = GetParam();
    EXPECT_EQ(DigitShaper::isDigits(QString::fromUtf16(c.text)), c.digits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DigitShaperTexts,
    ::testing::Values(TextCase{"Empty", u"", false}, TextCase{"One", u"7", true},
                      TextCase{"EarTag", u"105123456789012", true},
                      TextCase{"Decimal", u"5,87", false}, TextCase{"Serial", u"1234-A", false},
                      TextCase{"Blank", u" 12", false}, TextCase{"Letter", u"12a", false},
                      TextCase{"ArabicIndic", u"\u0661\u0662", false},
                      TextCase{"FullWidth", u"\uff11\uff12", false},
                      TextCase{"Superscript", u"1\u00b2", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A page of digit lines drawn by a renderer comes out as QPainter::drawText draws them,
// pixel for pixel, plain and condensed into a box.
TEST(DigitShaper, RendererDrawsDigitLinesAsDrawText) {
    Document doc;
    doc.pageWidth = mm(210);
    doc.pageHeight = mm(100);
    Page& page = doc.appendPage(0, 1);
    const FontSpec fontSpec{QStringLiteral("Arial"), 7};
    const int font = doc.fontIndex(fontSpec);
    // The 6 literals and the pairs "00" to "53". At four to a row they fill 15 rows, the last at 8
    // + 4 * 14 = 64 mm, well inside the 100 mm page.
    const QStringList lines = digitLines().mid(0, 60);
    struct Placed {
        QString text;
        int x, y;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < lines.size(); ++i) {
        PageItem item;
        item.kind = ItemKind::Text;
        // Left ends at odd fractions of a dot, as measured layouts put them.
        item.x = mm(5 + 50 * (i % 4) + 0.37 * (i % 7));
        item.y = mm(8 + 4 * (i / 4));
        item.w = mm(40);
        item.h = mm(2);
        item.ref = font;
        item.text = lines[i];
        page.items.push_back(item);
        // Keeps the coordinates as stored in the item, after mm() has converted them, so both
        // drawings start from the same numbers; y serves as the baseline in drawText.
        placed.push_back({lines[i], item.x, item.y});
    }
    doc.setComplete(true);

    for (double dpi : {96.0, 150.0, 300.0}) {
        SCOPED_TRACE(dpi);
        const double scale = PageRenderer::scaleForDpi(dpi);
        const QSize size(static_cast<int>(doc.pageWidth * scale),
                         static_cast<int>(doc.pageHeight * scale));
        QImage drawn(size, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            PageRenderer renderer(doc);
            renderer.draw(painter, 0, scale);
        }
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.scale(scale * kMicronsPerDot, scale * kMicronsPerDot);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setFont(referenceFont(fontSpec));
            painter.setPen(QColor(Qt::black));
            for (const Placed& p : placed)
                painter.drawText(QPointF(toDots(p.x), toDots(p.y)), p.text);
        }
        EXPECT_TRUE(drawn == expected);
    }
}

// The measurer keeps what it broke and measured: asked again, for the same or another box,
// digits or words, it answers as a measurer asked for the first time does.
TEST(TextMeasurer, RepeatedQuestionsGetTheFirstAnswers) {
    const std::vector<FontSpec> fonts = {FontSpec{QStringLiteral("Arial"), 7}};
    const QFontMetricsF metrics(referenceFont(fonts[0]));
    const QString status = QStringLiteral("CONDENAÇÃO TOTAL PELO SIF - DESTINO GRAXARIA");
    const QString broken = QStringLiteral("a  b\nc");
    // Just wide enough for the first two words; the rest of the status has to go to further lines.
    const double narrow = metrics.horizontalAdvance(QStringLiteral("CONDENAÇÃO TOTAL"));
    QStringList inNarrow, inWide, brokenLines;
    {
        // One new measurer per question, so no earlier question can have shaped these reference
        // answers.
        TextMeasurer first(&fonts);
        inNarrow = first.wrap(0, status, narrow);
        TextMeasurer second(&fonts);
        inWide = second.wrap(0, status, 10000);
        TextMeasurer third(&fonts);
        brokenLines = third.wrap(0, broken, 10000);
    }
    EXPECT_GE(inNarrow.size(), 3);
    EXPECT_EQ(inWide, QStringList{status});
    // The double blank shrinks to one and the line feed breaks the line, though 10000 leaves room
    // for both.
    EXPECT_EQ(brokenLines, (QStringList{QStringLiteral("a b"), QStringLiteral("c")}));
    TextMeasurer measurer(&fonts);
    // The same text is asked at two widths within a round: an answer kept by text alone would
    // return the narrow lines for the wide box. Later rounds repeat questions already answered.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(measurer.wrap(0, status, narrow), inNarrow);
        EXPECT_EQ(measurer.wrap(0, status, 10000), inWide);
        EXPECT_EQ(measurer.wrap(0, broken, 10000), brokenLines);
        for (const QString& text : {QStringLiteral("105123456789012"), status})
            EXPECT_EQ(measurer.width(0, text), metrics.horizontalAdvance(text));
    }
}

} // namespace
} // namespace rpt
