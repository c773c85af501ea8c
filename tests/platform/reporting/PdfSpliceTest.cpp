#include "platform/reporting/PdfSplice.h"

#include "SampleReport.h"
#include "TestSupport.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/FaultInjection.h"
#include "platform/reporting/PdfExport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace rpt {
namespace {

using test::haveTool;
using test::readAll;
using test::runTool;
using test::tempPath;

QImage pageImage(const QString& pdf, int page, const QString& name) {
    const QString prefix = tempPath(name);
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

class PdfSplice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool(QStringLiteral("pdftoppm")) || !haveTool(QStringLiteral("pdfinfo")))
            GTEST_SKIP() << "poppler-utils not installed";
    }
};

// A document long enough to be drawn by two threads comes out as the same pages, in order,
// as each page written on its own: same pixels, same words, the whole document's page count.
TEST_F(PdfSplice, ALongDocumentDrawnInTwoPartsHasEveryPageAsDrawnAlone) {
    test::SampleReport sample(3, {160, 90, 140, 60});
    const Document& doc = sample.report.generate();
    ASSERT_GE(doc.pageCount(), 9);
    const QString whole = tempPath(QStringLiteral("split-whole.pdf"));
    QStringList status;
    exportPdf(doc, whole, {}, [&](const QString& s) { status << s; });

    const QString info = runTool(QStringLiteral("pdfinfo"), {whole});
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(doc.pageCount()))))
        << info.toStdString();
    for (int page = 1; page <= doc.pageCount(); ++page) {
        const QString alone = tempPath(QStringLiteral("split-page%1.pdf").arg(page));
        exportPdf(doc, alone, {page - 1});
        const QImage expected = pageImage(alone, 1, QStringLiteral("split-alone"));
        const QImage got = pageImage(whole, page, QStringLiteral("split-got"));
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(got == expected) << "page " << page;
        const QString text =
            runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page), whole, QStringLiteral("-")});
        EXPECT_EQ(text, runTool(QStringLiteral("pdftotext"), {alone, QStringLiteral("-")}))
            << "page " << page;
        EXPECT_TRUE(
            text.contains(QStringLiteral("Página %1 de %2").arg(page).arg(doc.pageCount())));
    }
    // Progress counts the pages of both parts and ends at the last one.
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(), QStringLiteral("Gravando página %1 de %1").arg(doc.pageCount()));
}

// Each part embeds its own font subsets; their names must differ, or a reader that knows
// fonts by name would draw one part's glyph numbers with the other part's glyphs.
TEST_F(PdfSplice, EachPartsFontSubsetsHaveNamesOfTheirOwn) {
    test::SampleReport sample(2, {150, 150});
    const Document& doc = sample.report.generate();
    const QString pdf = tempPath(QStringLiteral("split-fonts.pdf"));
    exportPdf(doc, pdf);
    const QByteArray bytes = readAll(pdf);
    static const QRegularExpression subset(QStringLiteral("/FontName /(Q[A-Z]{5})\\+(\\S+)"));
    QStringList names;
    QSet<QString> tags;
    for (auto it = subset.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
        const auto m = it.next();
        names << m.captured(2);
        tags.insert(m.captured(1));
    }
    // Regular, bold and italic, once for each part.
    EXPECT_EQ(names.size(), 6) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(tags.size(), names.size());
    // The fonts themselves carry the same tagged names as their descriptors (a composite font
    // and its descendant each), never the bare family name.
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont /(\\S+)"));
    QStringList baseFonts;
    for (auto it = baseFont.globalMatch(QString::fromLatin1(bytes)); it.hasNext();)
        baseFonts << it.next().captured(1);
    EXPECT_EQ(baseFonts.size(), 2 * names.size()) << baseFonts.join(QLatin1Char(' ')).toStdString();
    QSet<QString> descriptorNames;
    for (auto it = subset.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
        const auto m = it.next();
        descriptorNames.insert(m.captured(1) + QLatin1Char('+') + m.captured(2));
    }
    QStringList distinct(baseFonts.begin(), baseFonts.end());
    distinct.removeDuplicates();
    distinct.sort();
    QStringList described(descriptorNames.begin(), descriptorNames.end());
    described.sort();
    EXPECT_EQ(distinct.join(QLatin1Char(' ')).toStdString(),
              described.join(QLatin1Char(' ')).toStdString());
    EXPECT_FALSE(runTool(QStringLiteral("pdffonts"), {pdf}).isEmpty());
}

// The archival flavour keeps its identification: one catalog with the XMP packet and the
// output intent, the file identifier in the trailer.
TEST_F(PdfSplice, TheArchivalFlavourKeepsItsIdentification) {
    test::SampleReport sample(2, {150, 150});
    const Document& doc = sample.report.generate();
    ASSERT_GE(doc.pageCount(), 6);
    const QString pdf = tempPath(QStringLiteral("split-archive.pdf"));
    exportPdf(doc, pdf, {}, {}, PdfFlavour::ArchivalA1b);
    const QByteArray bytes = readAll(pdf);
    EXPECT_EQ(bytes.count("/Type /Catalog"), 1);
    EXPECT_EQ(bytes.count("/OutputIntents"), 1);
    EXPECT_EQ(bytes.count("/Type /Metadata"), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("trailer\\s*<<[^>]*/ID \\[ <[0-9a-f]+> "))
                    .match(QString::fromLatin1(bytes))
                    .hasMatch());
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           %1\n").arg(doc.pageCount())))
        << info.toStdString();
}

// The back half waits in the system's temporary folder; when none can be made there, the
// export says so and the register filed before stays as it was.
TEST_F(PdfSplice, NoScratchFileKeepsTheOldRegisterAndSaysWhy) {
    test::SampleReport sample(2, {150, 150});
    const Document& doc = sample.report.generate();
    ASSERT_GE(doc.pageCount(), 6);
    const QString pdf = tempPath(QStringLiteral("split-no-scratch.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("yesterday's register");
    }
    const QByteArray saved = qgetenv("TMPDIR");
    const bool had = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", tempPath(QStringLiteral("no-such-folder")).toLocal8Bit());
    QString message;
    try {
        exportPdf(doc, pdf);
    } catch (const Error& e) {
        message = e.message();
    }
    if (had)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(message.contains(QStringLiteral("arquivo temporário"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("no-such-folder"))) << message.toStdString();
    EXPECT_EQ(readAll(pdf), QByteArray("yesterday's register"));
}

// A device whose every write fails, as a full disk's does.
class FullDevice : public QIODevice {
public:
    FullDevice() { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// When either writer's output fails, neither draws another page: the pages begun after the
// failure are at most the one each thread had in hand. A run whose temporary folder fills
// ends then, not after drawing the whole register for nothing.
TEST_F(PdfSplice, AFailedWriteStopsBothWriters) {
    test::SampleReport sample(4, {300, 300, 300, 300});
    const Document& doc = sample.report.generate();
    ASSERT_GE(doc.pageCount(), 20);
    for (const bool scratchFails : {false, true}) {
        const char* name = scratchFails ? "the scratch file fails" : "the target fails";
        FullDevice full;
        QByteArray written;
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        // The target is not a checked output, so the armed failure falls on the scratch
        // file's first write.
        if (scratchFails)
            testing::failFileWriteAt(1);
        auto fired = [&] { return !scratchFails || testing::fileWritesBeforeFailure() == 0; };
        int firstAfter = -1;
        int last = 0;
        static const QRegularExpression number(QStringLiteral("Gravando página (\\d+) de"));
        QString message;
        try {
            exportPdf(doc, scratchFails ? static_cast<QIODevice&>(buffer) : full, {},
                      [&](const QString& s) {
                          last = number.match(s).captured(1).toInt();
                          if (fired() && firstAfter < 0)
                              firstAfter = last;
                      });
        } catch (const Error& e) {
            message = e.message();
        }
        testing::failFileWriteAt(0);
        const int begunAfter = firstAfter < 0 ? 0 : last - firstAfter + 1;
        EXPECT_LE(begunAfter, 3) << name << ": " << last << " of " << doc.pageCount();
        if (scratchFails) {
            EXPECT_TRUE(message.contains(QStringLiteral("arquivo temporário")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("não há espaço livre no disco")))
                << message.toStdString();
        }
    }
}

// Parts that are not what Qt's writer makes are refused with the engine's error, never read
// past their ends.
TEST_F(PdfSplice, PartsNotShapedAsTheWriterMakesThemAreRefused) {
    test::SampleReport sample(1, {10});
    const Document& doc = sample.report.generate();
    QByteArray good;
    {
        QBuffer b(&good);
        b.open(QIODevice::WriteOnly);
        exportPdf(doc, b);
    }
    const qsizetype entry = good.indexOf(" 00000 n", good.lastIndexOf("xref\n0 "));
    QByteArray badOffset = good;
    badOffset.replace(entry - 10, 10, "9999999999");
    QByteArray noTree = good;
    noTree.replace("/Type /Pages", "/Type /Pagez");
    const struct {
        const char* name;
        QByteArray head;
        QByteArray tail;
    } cases[] = {
        {"empty tail", good, QByteArray()},
        {"empty head", QByteArray(), good},
        {"tail cut short", good, good.left(good.size() / 2)},
        {"object past the table", good, badOffset},
        {"no page tree in the head", noTree, good},
        {"text only", good, QByteArray("%PDF-1.4\nstartxref\n5\n%%EOF\n")},
    };
    for (const auto& c : cases) {
        QByteArray out;
        QBuffer device(&out);
        device.open(QIODevice::WriteOnly);
        QBuffer tail;
        tail.setData(c.tail);
        tail.open(QIODevice::ReadOnly);
        EXPECT_THROW(splicePdf(device, 0, c.head, tail), Error) << c.name;
    }
    // The same two parts, whole, join.
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    QBuffer tail;
    tail.setData(good);
    tail.open(QIODevice::ReadOnly);
    splicePdf(device, 0, good, tail);
    const QString joined = tempPath(QStringLiteral("split-joined.pdf"));
    QFile f(joined);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
    f.close();
    // Two copies of one part number their fonts alike: the tail's are renamed.
    QSet<QString> tags;
    static const QRegularExpression subset(QStringLiteral("/FontName /(Q[A-Z]{5})\\+"));
    for (auto it = subset.globalMatch(QString::fromLatin1(out)); it.hasNext();)
        tags.insert(it.next().captured(1));
    EXPECT_EQ(tags.size(), 2 * good.count("/FontName /Q"));
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {joined})
                    .contains(QStringLiteral("Pages:           %1\n").arg(2 * doc.pageCount())));
}

} // namespace
} // namespace rpt
