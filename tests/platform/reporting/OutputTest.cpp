/*
 * Exercises the output side of the report engine by producing real files and reading them back:
 * PDF export, page images, archives, direct printing and the print dialog. A test builds a sample
 * report, generates its Document, sends it through one output path and compares the result with
 * that Document or with a second rendering of it. PDF contents are read through poppler's command
 * line tools, and checks that need a tool not installed are skipped. Page indexes count from 0 in
 * the Document calls, but from 1 in poppler, in typed page lists and in the printed footers. The
 * dialog's answer hook is shared by the whole process, so the fixture clears it around each test.
 */
#include "SampleReport.h"
#include "TestSupport.h"
#include "platform/reporting/Archive.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PrintDialog.h"
#include "platform/reporting/Printing.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/Units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

namespace rpt {
namespace {

using test::haveTool;
using test::runTool;
using test::tempPath;
using test::TextAt;

// The y values grow downwards from the top of the page, like the report's own coordinates, so a
// baseline can be compared with yMin and yMax without flipping it.
struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// Words of one PDF page with their boxes in points, as poppler reads the file.
std::vector<PdfWord> pdfWords(const QString& pdf, int page) {
    const QString html = tempPath(QStringLiteral("words.html"));
    // Giving the same number as first and last page limits the output to that page, so the words
    // need no page field.
    runTool(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, html});
    QFile f(html);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    // Groups 1 to 4 are the box and group 5 is the word. Stopping the word at the next "<" works
    // because a literal "<" in the text arrives escaped as "&lt;".
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> out;
    for (auto it = word.globalMatch(content); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        // "&amp;" has to be decoded last. A page showing the literal text "&lt;" arrives as
        // "&amp;lt;"; decoding the ampersand first would turn it into "&lt;" and then wrongly into
        // "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(),
                       m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return out;
}

// The hook is static and outlives a test, while the lambdas installed below capture local
// variables by reference. Clearing it afterwards keeps a later print from calling into a dead
// stack frame, and clearing it before gives each test a known start.
class Output : public ::testing::Test {
protected:
    void SetUp() override { PrintDialog::setAnswerHook({}); }
    void TearDown() override { PrintDialog::setAnswerHook({}); }
};

// Compares each text's left and right edge on the page with the word boxes poppler reports.
// Matching both edges checks position and width together, so a font substituted with other glyph
// widths would show up at the right edge.
TEST_F(Output, PdfCarriesEveryTextWhereThePageSaysAndAsWide) {
    if (!haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext not installed";
    test::SampleReport sample(2, {40, 90});
    const Document& doc = sample.report.generate();
    const QString pdf = tempPath(QStringLiteral("words.pdf"));
    exportPdf(doc, pdf, {0, 2});
    // Only document pages 0 and 2 were exported, so the PDF has two pages and its page 2 is
    // document page 2, not 1. This also shows that a page selection with a gap is respected.
    for (const auto& [pdfPage, docPage] : {std::pair{1, 0}, std::pair{2, 2}}) {
        const std::vector<PdfWord> words = pdfWords(pdf, pdfPage);
        const auto texts = test::textsOn(doc, docPage);
        // Guards against passing on a nearly empty page, where the loop below would have little or
        // nothing to compare.
        ASSERT_GT(texts.size(), 100u);
        int matched = 0;
        for (const TextAt& t : texts) {
            // Poppler reports single words, so a text with spaces is found by its first word's
            // left edge and its last word's right edge. For a one-word text both are the same
            // word.
            const QStringList parts = t.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.isEmpty())
                continue;
            const double x = toPoints(t.x);
            const double right = toPoints(t.x + t.width);
            const double baseline = toPoints(t.baseline);
            bool start = false;
            bool end = false;
            for (const PdfWord& w : words) {
                // The baseline must fall inside the word's box, which keeps an equal word on
                // another line from matching. The start and the end may come from different boxes.
                if (baseline < w.yMin || baseline > w.yMax)
                    continue;
                // A prefix match, and a suffix match for the end, accept a box in which poppler
                // has joined the word to neighbouring characters. The tolerance of 0.4 pt is about
                // 0.14 mm.
                if (w.text.startsWith(parts.first()) && std::abs(w.xMin - x) < 0.4)
                    start = true;
                if (w.text.endsWith(parts.last()) && std::abs(w.xMax - right) < 0.4)
                    end = true;
            }
            EXPECT_TRUE(start && end) << "page " << docPage + 1 << ": \"" << t.text.toStdString()
                                      << "\" at " << x << "pt, ends " << right << "pt";
            matched += start && end;
        }
        // Blank texts are skipped above without being counted, so equality also requires that the
        // page holds none.
        EXPECT_EQ(matched, static_cast<int>(texts.size()));
    }
}

// Share of pixels of one grey image with no close match in the other within one pixel:
// rasterisers differ in anti-aliasing and Qt's raster engine puts baselines on whole
// pixels, so a one-pixel neighbourhood is allowed; anything further away counts. Poppler
// rounds the page size up, so one image may be a pixel larger.
double unmatchedShare(const QImage& a, const QImage& b) {
    // With one byte per pixel, constScanLine(r)[c] below is directly the grey value, from 0 for
    // black to 255 for white.
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_LE(std::abs(ga.width() - gb.width()), 1);
    EXPECT_LE(std::abs(ga.height() - gb.height()), 1);
    const int w = std::min(ga.width(), gb.width());
    const int h = std::min(ga.height(), gb.height());
    // Counts pixels of x that have no similar pixel in the 3 by 3 block around the same place in
    // y. It must run in both directions: for a one-pixel line present only in y, the white pixels
    // of x still find white beside the line, and only the pass starting from y notices the ink.
    auto unmatched = [&](const QImage& x, const QImage& y) {
        long long count = 0;
        // The outermost row and column are left out so that r + dr and c + dc stay inside both
        // images.
        for (int r = 1; r < h - 1; ++r)
            for (int c = 1; c < w - 1; ++c) {
                const int v = x.constScanLine(r)[c];
                bool found = false;
                // Grey values up to 110 apart count as equal. Black (0) against an all-white block
                // (255) is unmatched, while an anti-aliased 100 still matches black and 150 still
                // matches white. The loops stop at the first match.
                for (int dr = -1; dr <= 1 && !found; ++dr)
                    for (int dc = -1; dc <= 1 && !found; ++dc)
                        found = std::abs(v - y.constScanLine(r + dr)[c + dc]) <= 110;
                count += !found;
            }
        return count;
    };
    // The two passes together look at about 2 * w * h pixels, so the result lies between 0 and 1.
    // The limit of 0.0005 used below means one pixel in 2000.
    return double(unmatched(ga, gb) + unmatched(gb, ga)) / (2.0 * w * h);
}

TEST_F(Output, ScreenImageLooksLikeThePdfPage) {
    if (!haveTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "pdftoppm not installed";
    test::SampleReport sample(1, {70});
    const Document& doc = sample.report.generate();
    ASSERT_GE(doc.pageCount(), 2);
    const QString pdf = tempPath(QStringLiteral("raster.pdf"));
    exportPdf(doc, pdf);
    const QString prefix = tempPath(QStringLiteral("raster"));
    // The resolution must equal the 100 dpi given to renderPageImage below, otherwise the size
    // checks in unmatchedShare fail.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"),
             pdf, prefix});
    // pdftoppm pads the page number to the digits of the page count, so these names hold only
    // while the sample stays below ten pages.
    const QImage pdfPage1(prefix + QStringLiteral("-1.png"));
    const QImage pdfPage2(prefix + QStringLiteral("-2.png"));
    ASSERT_FALSE(pdfPage1.isNull());
    const QImage image1 = renderPageImage(doc, 0, 100);
    const QImage image2 = renderPageImage(doc, 1, 100);
    EXPECT_LT(unmatchedShare(image1, pdfPage1), 0.0005);
    EXPECT_LT(unmatchedShare(image2, pdfPage2), 0.0005);
    // The measure tells pages apart: another page, or the same one shifted by two pixels.
    EXPECT_GT(unmatchedShare(image1, pdfPage2), 0.005);
    // A new QImage has undefined contents, and drawing at x = 2 leaves two columns untouched,
    // hence the white fill. Two pixels is the smallest shift that the one-pixel neighbourhood does
    // not absorb.
    QImage shifted(image1.size(), image1.format());
    shifted.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read again.
        QPainter p(&shifted);
        p.drawImage(QPoint(2, 0), image1);
    }
    EXPECT_GT(unmatchedShare(shifted, pdfPage1), 0.005);
}

TEST_F(Output, TextKeepsItsPlaceAtEveryZoom) {
    test::SampleReport sample(1, {20});
    const Document& doc = sample.report.generate();
    // The right edge of right-aligned text scales with the zoom: a wide image is the small
    // one scaled up, not a different layout.
    const QImage small = renderPageImage(doc, 0, 48).convertToFormat(QImage::Format_Grayscale8);
    // 192 dpi is four times the 48 dpi of the small image, so scaling that one up to this size
    // should put the same ink in the same places.
    const QImage large = renderPageImage(doc, 0, 192).convertToFormat(QImage::Format_Grayscale8);
    const QImage scaled =
        small.scaled(large.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const TextAt title = test::findOn(doc, 0, QStringLiteral("Registro de pH em Meias Carcaças"));
    // Finds the rightmost dark pixel in the band from 4 mm above the title's baseline down to it,
    // and returns its right edge in report units, of which 25400 make an inch. At 192 dpi the band
    // is about 30 rows high. The result is the title's edge only as long as nothing else in that
    // band reaches further right; without any ink it is 0.
    auto inkRight = [&](const QImage& img, double dpi) {
        int right = 0;
        for (int y = static_cast<int>((title.baseline - mm(4)) * dpi / 25400);
             y <= static_cast<int>(title.baseline * dpi / 25400); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.constScanLine(y)[x] < 128)
                    right = std::max(right, x + 1);
        return right * 25400.0 / dpi;
    };
    // One pixel is about 0.13 mm at 192 dpi, so 0.4 mm allows three. The scaled image started with
    // pixels of about 0.53 mm, which is why the next check allows 0.6 mm.
    EXPECT_NEAR(inkRight(large, 192), title.x + title.width, mm(0.4));
    EXPECT_NEAR(inkRight(scaled, 192), inkRight(large, 192), mm(0.6));
}

TEST_F(Output, PdfEmbedsFontSubsetsAndSelectableText) {
    if (!haveTool(QStringLiteral("pdffonts")))
        GTEST_SKIP() << "poppler-utils not installed";
    test::SampleReport sample(1, {10});
    const Document& doc = sample.report.generate();
    const QString pdf = tempPath(QStringLiteral("fonts.pdf"));
    exportPdf(doc, pdf);
    const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
    // The trailing space ends the name, so that "LiberationSans " does not match the Bold or
    // Italic row.
    for (const QString& font :
         {QStringLiteral("LiberationSans "), QStringLiteral("LiberationSans-Bold "),
          QStringLiteral("LiberationSans-Italic ")}) {
        const int at = fonts.indexOf(font);
        ASSERT_GE(at, 0) << fonts.toStdString();
        // The row is cut from the font name to the line end. In pdffonts' table the column after
        // the encoding says whether the font is embedded, so "Identity-H" followed by "yes" means
        // it is.
        const QString line = fonts.mid(at, fonts.indexOf(QLatin1Char('\n'), at) - at);
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes"))))
            << line.toStdString();
    }
    // Only the glyphs used travel: the whole file is smaller than one of the fonts.
    EXPECT_LT(
        QFileInfo(pdf).size(),
        QFileInfo(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"))
            .size());
    // "-" makes pdftotext write to standard output. Finding the accented words shows that the
    // glyphs map back to Unicode, which drawn shapes alone would not give.
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Registro de pH em Meias Carcaças")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

TEST_F(Output, ArchiveRoundTripGivesIdenticalPages) {
    test::SampleReport sample(2, {30, 70});
    const Document& doc = sample.report.generate();
    const QString file = tempPath(QStringLiteral("roundtrip.raf"));
    writeArchive(doc, file);
    const std::unique_ptr<Document> back = readArchive(file);
    ASSERT_TRUE(back);
    // Compares the stored content; the loop below also compares rendered pixels, exactly and
    // without tolerance, since both sides go through the same renderer.
    EXPECT_TRUE(back->sameContent(doc));
    ASSERT_EQ(back->pageCount(), doc.pageCount());
    for (int i = 0; i < doc.pageCount(); ++i)
        EXPECT_EQ(renderPageImage(*back, i, 50), renderPageImage(doc, i, 50)) << "page " << i + 1;
    // Relies on the page number being the last text of the page.
    EXPECT_EQ(test::textsOn(*back, 1).back().text,
              QStringLiteral("Página 2 de %1").arg(doc.pageCount()));
}

TEST_F(Output, ArchiveOfSomePagesKeepsTheirNumbers) {
    test::SampleReport sample(1, {200});
    const Document& doc = sample.report.generate();
    ASSERT_GE(doc.pageCount(), 3);
    PrintSettings s;
    s.toFile = true;
    s.fileType = FileType::Archive;
    s.fileName = tempPath(QStringLiteral("part.raf"));
    // The typed list counts from 1, so "2-3" selects document pages 1 and 2, which become pages 0
    // and 1 of the archive. The footer still has to give the original number and the full total,
    // because the pages are stored as generated and not numbered again.
    s.range.kind = PageRange::Kind::List;
    s.range.list = QStringLiteral("2-3");
    outputDocument(doc, s);
    const std::unique_ptr<Document> part = readArchive(s.fileName);
    ASSERT_EQ(part->pageCount(), 2);
    EXPECT_EQ(test::textsOn(*part, 0).back().text,
              QStringLiteral("Página 2 de %1").arg(doc.pageCount()));
    EXPECT_EQ(renderPageImage(*part, 1, 40), renderPageImage(doc, 2, 40));
}

TEST_F(Output, DamagedArchivesAreRefusedWithAClearError) {
    test::SampleReport sample(1, {10});
    const QString good = tempPath(QStringLiteral("good.raf"));
    writeArchive(sample.report.generate(), good);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // The local QFile closes when the lambda returns, so the data is on disk before readArchive
    // opens the path.
    auto writeBytes = [](const QString& name, const QByteArray& data) {
        const QString path = tempPath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        return path;
    };
    // In order: a file that was never written, one with its first eight bytes replaced but its
    // length kept, one cut in half, one with two extra bytes at the end, and one that stops after
    // 40 bytes plus four bytes of 0x7f. The extra bytes must be refused even though all that comes
    // before them is intact.
    const QStringList damaged = {
        tempPath(QStringLiteral("missing.raf")),
        writeBytes(QStringLiteral("magic.raf"), QByteArray("%PDF-1.4") + bytes.mid(8)),
        writeBytes(QStringLiteral("short.raf"), bytes.left(bytes.size() / 2)),
        writeBytes(QStringLiteral("tail.raf"), bytes + QByteArray("xx")),
        writeBytes(QStringLiteral("huge.raf"), bytes.left(40) + QByteArray(4, char(0x7f)))};
    for (const QString& path : damaged) {
        // Only Error is caught, so another exception type fails the test. Reading without any
        // exception is recorded as a failure and the loop goes on to the next file.
        try {
            readArchive(path);
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QFileInfo(path).fileName())) << e.what();
        }
    }
}

TEST_F(Output, DirectPrintAsksTheDialogAndWritesTheChosenFile) {
    test::SampleReport sample(1, {90});
    PrintSettings proposed;
    const QString pdf = tempPath(QStringLiteral("direct.pdf"));
    // The hook answers in place of the dialog: it receives the proposed settings and returns the
    // chosen ones, or an empty optional for a cancel. Keeping a copy of the proposal lets the
    // defaults be checked after the print.
    PrintDialog::setAnswerHook([&](const PrintSettings& p) -> std::optional<PrintSettings> {
        proposed = p;
        PrintSettings chosen = p;
        chosen.toFile = true;
        chosen.fileName = pdf;
        return chosen;
    });
    // The report was not generated beforehand; print() does it, and document() then returns the
    // result.
    ASSERT_TRUE(sample.report.print());
    EXPECT_EQ(proposed.fileType, FileType::Pdf);
    EXPECT_EQ(proposed.fileName, documentsFolder() + QStringLiteral("/Report.pdf"));
    EXPECT_EQ(proposed.range.kind, PageRange::Kind::All);
    EXPECT_EQ(proposed.copies, 1);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    if (haveTool(QStringLiteral("pdfinfo"))) {
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        // The closing word boundary keeps a count of 2 from matching "21".
        EXPECT_TRUE(info.contains(QRegularExpression(
            QStringLiteral("Pages:\\s+%1\\b").arg(sample.report.document()->pageCount()))))
            << info.toStdString();
    }

    // Cancelling the dialog prints nothing and generates nothing.
    Report untouched;
    // The null document afterwards shows that the dialog is asked before any generation work
    // starts.
    PrintDialog::setAnswerHook([](const PrintSettings&) { return std::optional<PrintSettings>(); });
    EXPECT_FALSE(untouched.print());
    EXPECT_EQ(untouched.document(), nullptr);
}

TEST_F(Output, ArchiveIsTheDefaultFileTypeWhenTheReportSaysSo) {
    test::SampleReport sample(1, {10});
    sample.report.outputOptions().defaultFileType = FileType::Archive;
    const QString raf = tempPath(QStringLiteral("direct.raf"));
    PrintSettings proposed;
    PrintDialog::setAnswerHook([&](const PrintSettings& p) -> std::optional<PrintSettings> {
        proposed = p;
        PrintSettings chosen = p;
        chosen.toFile = true;
        chosen.fileName = raf;
        return chosen;
    });
    ASSERT_TRUE(sample.report.print());
    EXPECT_EQ(proposed.fileType, FileType::Archive);
    // The proposed name follows the file type: ReportArchive.raf here, Report.pdf in the PDF case.
    EXPECT_TRUE(proposed.fileName.endsWith(QStringLiteral("/ReportArchive.raf")));
    EXPECT_TRUE(readArchive(raf)->sameContent(*sample.report.document()));
}

TEST_F(Output, WithoutAScreenThePrintGoesToTheDefaultFile) {
    test::SampleReport sample(1, {10});
    const QString pdf = tempPath(QStringLiteral("headless/Report.pdf"));
    // The folder has to exist first, since writing into a missing one is an error, as
    // UnwritableFilesAreReported checks.
    QDir().mkpath(QFileInfo(pdf).path());
    sample.report.outputOptions().textFileName = pdf;
    // With no screen and the hook cleared by SetUp there is nobody to ask, so print() must take
    // the file name from the options. On a machine with a screen this test would stop here.
    ASSERT_FALSE(PrintDialog::hasScreen()); // the tests run offscreen
    ASSERT_TRUE(sample.report.print());
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST_F(Output, ViewerPrintOfTheCurrentPageAndHeadlessPrintToAFile) {
    if (!haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext not installed";
    test::SampleReport sample(1, {150});
    const Document& doc = sample.report.generate();
    ASSERT_GE(doc.pageCount(), 3);
    const QString pdf = tempPath(QStringLiteral("current.pdf"));
    PrintDialog::setAnswerHook([&](const PrintSettings& p) -> std::optional<PrintSettings> {
        PrintSettings chosen = p;
        chosen.range.kind = PageRange::Kind::Current;
        chosen.toFile = true;
        chosen.fileName = pdf;
        return chosen;
    });
    // The current page is given counting from 1: passing 2 must print the page whose footer says
    // "Página 2", and no other.
    ASSERT_TRUE(printWithDialog(doc, nullptr, 2, sample.report.outputOptions()));
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de %1").arg(doc.pageCount())));
    EXPECT_FALSE(text.contains(QStringLiteral("Página 1 de")));

    // A printer that writes a file needs no screen and no dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = tempPath(QStringLiteral("printer.pdf"));
    printer.setOutputFileName(printed);
    QStringList status;
    // The page list counts from 0. The status texts count the pages being printed, 2 in all, while
    // the footer on the paper keeps the document's total of 3 or more.
    printDocument(doc, printer, {0, 1}, [&](const QString& s) { status << s; });
    EXPECT_EQ(status, (QStringList{"Imprimindo página 1 de 2", "Imprimindo página 2 de 2"}));
    const QString printedText =
        runTool(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
    EXPECT_TRUE(printedText.contains(QStringLiteral("Página 2 de %1").arg(doc.pageCount())));
}

TEST_F(Output, UnwritableFilesAreReported) {
    test::SampleReport sample(1, {5});
    const Document& doc = sample.report.generate();
    EXPECT_THROW(exportPdf(doc, QStringLiteral("/nonexistent-folder/x.pdf")), Error);
    EXPECT_THROW(writeArchive(doc, QStringLiteral("/nonexistent-folder/x.raf")), Error);
    // The message names the file and says why in Portuguese, not in the system's English.
    for (const QString& name : {QStringLiteral("/nonexistent-folder/x.pdf"),
                                QStringLiteral("/nonexistent-folder/x.raf")}) {
        // Nothing here fails if no exception comes; the two EXPECT_THROW checks above cover that
        // case.
        try {
            if (name.endsWith(QStringLiteral(".pdf")))
                exportPdf(doc, name);
            else
                writeArchive(doc, name);
        } catch (const Error& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Não foi possível criar o arquivo \"%1\": a pasta "
                                     "\"/nonexistent-folder\" não existe.")
                          .arg(name));
        }
    }
    // Output to a file without a name is refused with an Error.
    PrintSettings s;
    s.toFile = true;
    s.fileName.clear();
    EXPECT_THROW(outputDocument(doc, s), Error);
}

// The list is written as a user types it, counting from 1, while the expected pages are indexes
// from 0.
struct RangeCase {
    const char* list;
    int pageCount;
    std::vector<int> pages; // empty: refused
};

// GoogleTest finds this function through the namespace of RangeCase and uses it to describe the
// parameter; without it the raw bytes of the struct would be printed. Semicolons are replaced only
// in this copy, so "3;3" appears as "[3|3] of 10" while the test still reads the original.
void PrintTo(const RangeCase& c, std::ostream* os) {
    std::string list(c.list);
    for (char& ch : list)
        if (ch == ';')
            ch = '|';
    *os << "[" << list << "] of " << c.pageCount;
}

class PageRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRangeTest, ReadsTheListTheUserTyped) {
    const RangeCase& c = GetParam();
    PageRange range;
    range.kind = PageRange::Kind::List;
    range.list = QString::fromUtf8(c.list);
    // Refused lists are marked by an empty expectation, so a list that is accepted but selects
    // nothing cannot be expressed as a case.
    if (c.pages.empty()) {
        EXPECT_THROW(range.pages(c.pageCount), Error) << c.list;
    } else {
        EXPECT_EQ(range.pages(c.pageCount), c.pages) << c.list;
    }
}

// "1-3, 5" gives indexes 0, 1, 2 and 4. An open end runs to the last or from the first page, a
// repeated page is kept once, and " 7 - 12 " of 8 pages is cut to 7 and 8. A range that runs
// backwards, page 0, a page wholly past the end, an empty list and numbers separated only by a
// space are refused.
INSTANTIATE_TEST_SUITE_P(Cases, PageRangeTest,
                         ::testing::Values(RangeCase{"1-3, 5", 10, {0, 1, 2, 4}},
                                           RangeCase{"9-", 10, {8, 9}}, RangeCase{"-2", 10, {0, 1}},
                                           RangeCase{"3;3", 10, {2}},
                                           RangeCase{" 7 - 12 ", 8, {6, 7}},
                                           RangeCase{"abc", 10, {}}, RangeCase{"5-2", 10, {}},
                                           RangeCase{"20", 10, {}}, RangeCase{"", 10, {}},
                                           RangeCase{"0", 10, {}}, RangeCase{"1 2", 10, {}}));

TEST_F(Output, PrintDialogOffersTheReportsDefaultsAndChecksTheRange) {
    OutputOptions options;
    PrintSettings proposed = defaultPrintSettings(options);
    PrintDialog dialog(proposed, options, 12, 3);
    // The widgets are looked up by object name, so renaming one in the dialog makes findChild
    // return null and the assertion below stops the test.
    auto* toFile = dialog.findChild<QCheckBox*>(QStringLiteral("chkArquivo"));
    auto* type = dialog.findChild<QComboBox*>(QStringLiteral("cbTipoArquivo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("edtArquivo"));
    auto* list = dialog.findChild<QRadioButton*>(QStringLiteral("rbPaginas"));
    auto* pages = dialog.findChild<QLineEdit*>(QStringLiteral("edtPaginas"));
    auto* current = dialog.findChild<QRadioButton*>(QStringLiteral("rbPaginaAtual"));
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("lblErro"));
    ASSERT_TRUE(toFile && type && name && list && pages && current && error);
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("/Report.pdf")));
    EXPECT_TRUE(current->isEnabled());

    toFile->setChecked(true);
    // Looking the row up by its data keeps the test independent of the order of the entries.
    type->setCurrentIndex(type->findData(int(FileType::Archive)));
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("/ReportArchive.raf")));
    // An untouched default name is replaced whole when the type changes, from Report.pdf to
    // ReportArchive.raf. Once another name has been entered, only its suffix follows the type.
    name->setText(tempPath(QStringLiteral("mine.raf")));
    type->setCurrentIndex(type->findData(int(FileType::Pdf)));
    EXPECT_EQ(name->text(), tempPath(QStringLiteral("mine.pdf"))); // the user's name is kept

    list->setChecked(true);
    pages->setText(QStringLiteral("2-x"));
    // A bad list must keep the dialog from closing. Rejected is also the result of a dialog that
    // has not finished, so the error label is checked as well.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The dialog is never shown, so isVisible() would be false in any case; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(error->isHidden());
    EXPECT_FALSE(error->text().isEmpty());
    pages->setText(QStringLiteral("2-4"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const PrintSettings chosen = dialog.settings();
    EXPECT_TRUE(chosen.toFile);
    EXPECT_EQ(chosen.fileType, FileType::Pdf);
    EXPECT_EQ(chosen.range.kind, PageRange::Kind::List);
    // "2-4" is resolved against the 12 pages given to the dialog and yields indexes 1 to 3.
    EXPECT_EQ(chosen.range.pages(12), (std::vector<int>{1, 2, 3}));

    // Before generation there is no current page to offer.
    PrintDialog fresh(proposed, options, 0, 0);
    EXPECT_FALSE(fresh.findChild<QRadioButton*>(QStringLiteral("rbPaginaAtual"))->isEnabled());
}

} // namespace
} // namespace rpt
