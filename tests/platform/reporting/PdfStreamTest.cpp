#include "platform/reporting/PdfStream.h"

#include "SampleReport.h"
#include "TestSupport.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/FaultInjection.h"
#include "platform/reporting/PdfExport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace rpt {
namespace {

using test::haveTool;
using test::readAll;
using test::runTool;
using test::tempPath;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every page of a PDF as an image, in order.
std::vector<QImage> pageImages(const QString& pdf, const QString& name) {
    const QString folder = tempPath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                         QStringLiteral("50"), pdf, folder + QStringLiteral("/p")});
    std::vector<QImage> out;
    QStringList files = QDir(folder).entryList({QStringLiteral("p-*.png")}, QDir::Files);
    files.sort(); // zero-padded numbers
    for (const QString& f : files)
        out.push_back(QImage(folder + QLatin1Char('/') + f).convertToFormat(QImage::Format_RGB32));
    return out;
}

class PdfStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool(QStringLiteral("pdftoppm")) || !haveTool(QStringLiteral("pdftotext")))
            GTEST_SKIP() << "poppler-utils not installed";
    }
};

// Written while the report is generated, the register has the same pages as the PDF of the
// finished document: every page the same pixels and the same words ("Página n de N" with the
// count only known at the end), in order, for a register drawn by one writer, by two, and in
// the archival flavour; and the file is sound.
TEST_F(PdfStreamTest, PagesWrittenAsMadeAreThePagesOfTheFinishedDocument) {
    struct Case {
        const char* name;
        int groups;
        std::vector<int> readings;
        PdfFlavour flavour;
    };
    const Case cases[] = {
        {"short", 1, {40}, PdfFlavour::Plain},
        {"long", 3, {160, 90, 140, 60}, PdfFlavour::Plain},
        {"archival", 2, {150, 150}, PdfFlavour::ArchivalA1b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SampleReport sample(c.groups, c.readings);
        const QString streamed = tempPath(QStringLiteral("stream-%1.pdf").arg(c.name));
        QStringList status;
        const Document& doc = generatePdf(
            sample.report, streamed, [&](const QString& s) { status << s; }, c.flavour);
        ASSERT_TRUE(doc.isComplete());
        const QString reference = tempPath(QStringLiteral("stream-%1-ref.pdf").arg(c.name));
        exportPdf(doc, reference, {}, {}, c.flavour);

        const std::vector<QImage> got = pageImages(streamed, QStringLiteral("stream-got"));
        const std::vector<QImage> expected = pageImages(reference, QStringLiteral("stream-ref"));
        ASSERT_EQ(got.size(), static_cast<std::size_t>(doc.pageCount()));
        ASSERT_EQ(expected.size(), got.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == expected[i]) << "page " << i + 1;

        const QStringList gotText =
            runTool(QStringLiteral("pdftotext"), {streamed, QStringLiteral("-")})
                .split(QLatin1Char('\f'));
        const QStringList expectedText =
            runTool(QStringLiteral("pdftotext"), {reference, QStringLiteral("-")})
                .split(QLatin1Char('\f'));
        ASSERT_EQ(gotText.size(), expectedText.size());
        for (int i = 0; i < doc.pageCount(); ++i) {
            EXPECT_EQ(gotText[i], expectedText[i]) << "page " << i + 1;
            EXPECT_TRUE(gotText[i].contains(
                QStringLiteral("Página %1 de %2").arg(i + 1).arg(doc.pageCount())))
                << "page " << i + 1;
        }
        test::expectSoundPdf(streamed);
        // One line per page, in order, ending at the last.
        QStringList writing = status.filter(QStringLiteral("Gravando"));
        ASSERT_EQ(writing.size(), doc.pageCount());
        EXPECT_EQ(writing.last(), QStringLiteral("Gravando página %1 de %1").arg(doc.pageCount()));
    }
}

// The joined file keeps one catalog with the archival identification, and every font subset,
// whichever writer embedded it, has a name of its own, the same in its descriptor and in the
// font.
TEST_F(PdfStreamTest, TheJoinedFileKeepsItsIdentificationAndNamesEverySubsetApart) {
    test::SampleReport sample(2, {150, 150});
    const QString pdf = tempPath(QStringLiteral("stream-fonts.pdf"));
    const Document& doc = generatePdf(sample.report, pdf, {}, PdfFlavour::ArchivalA1b);
    ASSERT_GE(doc.pageCount(), 8);
    const QByteArray bytes = readAll(pdf);
    EXPECT_EQ(bytes.count("/Type /Catalog"), 1);
    EXPECT_EQ(bytes.count("/Type /Pages"), 1);
    EXPECT_EQ(bytes.count("/OutputIntents"), 1);
    EXPECT_EQ(bytes.count("/Type /Metadata"), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("trailer\\s*<<[^>]*/ID \\[ <[0-9a-f]+> "))
                    .match(QString::fromLatin1(bytes))
                    .hasMatch());
    static const QRegularExpression subset(QStringLiteral("/FontName /(Q[A-Z]{5}\\+\\S+)"));
    QStringList names;
    for (auto it = subset.globalMatch(QString::fromLatin1(bytes)); it.hasNext();)
        names << it.next().captured(1);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << names.join(QLatin1Char(' ')).toStdString();
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont /(\\S+)"));
    QSet<QString> baseFonts;
    for (auto it = baseFont.globalMatch(QString::fromLatin1(bytes)); it.hasNext();)
        baseFonts.insert(it.next().captured(1));
    EXPECT_EQ(baseFonts, QSet<QString>(names.begin(), names.end()));
    // Only the pages of the register: the layers drawn over them are not pages of their own.
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           %1\n").arg(doc.pageCount())))
        << info.toStdString();
}

// A register that cannot be finished leaves the one filed before as it was and says why:
// the generation failing half-way, no temporary folder for the parts, a full disk under them.
TEST_F(PdfStreamTest, AFailureKeepsTheOldRegisterAndSaysWhy) {
    enum class Fault { Generation, NoScratchFolder, FullScratch };
    for (const Fault fault : {Fault::Generation, Fault::NoScratchFolder, Fault::FullScratch}) {
        SCOPED_TRACE(static_cast<int>(fault));
        test::SampleReport sample(3, {160, 90, 140, 60});
        int rows = 0;
        sample.readingRow->setBeforePrint([&rows, fault](QObject*) {
            if (++rows == 200 && fault == Fault::Generation)
                throw std::runtime_error("the database went away");
            // Rows that take a while, as a big day's do: the drawing fails long before
            // the generation could end on its own.
            if (fault != Fault::Generation)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
        const QString pdf = tempPath(QStringLiteral("stream-fault.pdf"));
        writeFile(pdf, "yesterday's register");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        if (fault == Fault::NoScratchFolder)
            qputenv("TMPDIR", tempPath(QStringLiteral("no-such-folder")).toLocal8Bit());
        if (fault == Fault::FullScratch)
            testing::failFileWriteAt(1);
        QString message;
        try {
            generatePdf(sample.report, pdf);
        } catch (const Error& e) {
            message = e.message();
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        testing::failFileWriteAt(0);
        if (hadTmp)
            qputenv("TMPDIR", savedTmp);
        else
            qunsetenv("TMPDIR");
        switch (fault) {
        case Fault::Generation:
            EXPECT_EQ(message, QStringLiteral("the database went away"));
            break;
        case Fault::NoScratchFolder:
            EXPECT_TRUE(message.contains(QStringLiteral("arquivo temporário")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("no-such-folder")))
                << message.toStdString();
            break;
        case Fault::FullScratch:
            EXPECT_TRUE(message.startsWith(
                QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo temporário")
                    .arg(pdf)))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("não há espaço livre no disco")))
                << message.toStdString();
            break;
        }
        if (fault != Fault::Generation) {
            EXPECT_LT(rows, 450) << "the generation went on after the drawing had failed";
        }
        EXPECT_EQ(readAll(pdf), QByteArray("yesterday's register"));
        QDir folder(QFileInfo(pdf).absolutePath());
        EXPECT_EQ(folder.entryList({QStringLiteral("stream-fault*")}, QDir::Files),
                  QStringList{QStringLiteral("stream-fault.pdf")});
    }
}

// A generation that fails drops its pages; the thread drawing them stops first, whenever the
// failure comes: before the first page is drawn, amid the drawing, near the end.
TEST_F(PdfStreamTest, AFailedGenerationStopsTheDrawingBeforeItsPagesAreDropped) {
    const QString pdf = tempPath(QStringLiteral("stream-failed-generation.pdf"));
    for (int failAt = 1; failAt <= 440; failAt += 20) {
        SCOPED_TRACE(failAt);
        test::SampleReport sample(3, {160, 90, 140, 60});
        int rows = 0;
        sample.readingRow->setBeforePrint([&rows, failAt](QObject*) {
            if (++rows == failAt)
                throw std::runtime_error("the database went away");
        });
        writeFile(pdf, "yesterday's register");
        EXPECT_THROW(generatePdf(sample.report, pdf), std::runtime_error);
        EXPECT_EQ(readAll(pdf), QByteArray("yesterday's register"));
    }
}

} // namespace
} // namespace rpt
