// The register of a demo slaughter day written as PDF, PDF/A-1b, xlsx and CSV from one view
// of the report window, and each file read back and held against the pages the register
// generated: the same readings, the same red rows, the same tallies.
#include "export/CsvExport.h"
#include "export/SpreadsheetOutput.h"
#include "forms/TCF_Preview7.h"
#include "plantdb/DemoData.h"
#include "platform/db/FormatSettings.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PrintDialog.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/viewer/Viewer.h"
#include "platform/ui/Application.h"
#include "report/LayoutOutput.h"
#include "report/ReportOutput.h"
#include "report/ReportSource.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "report/WindowControls.h"
#include "report/ppRelatorio.h"
#include "search/PesquisaGlobal.h"
#include "tests/export/XlsxReader.h"
#include "tests/session/SessionFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using namespace exporttest;

// The last and only day asked of the demo data. The tests repeat it as the text 15/12/2026, so
// they must change with it.
const QDate kDay(2026, 12, 15);

// What the window's view produced: the generated register and the files written from it.
struct Written {
    // Owns the generated pages. document points into it, so it must stay alive for as long as the
    // pages are read.
    std::unique_ptr<report::RelatorioLayout> layout;
    const rpt::Document* document = nullptr;
    // Number of records in cds_Relatorio, one for each chamber opening; the workbook must have a
    // sheet for each.
    int openings = 0;
    QDateTime firstOpening; // DATA_ABERTURA_CAMARA of the first opening
    QString lineName;
};

// Takes the place of the window's usual output. The click on B_Visualiza reaches preview, which
// generates the pages and writes the four files from the same source. The window owns this object,
// so the results go into the fixture's Written through a pointer.
class WritingOutput : public report::ReportOutput {
public:
    WritingOutput(QString dir, const report::TF_RMapaRegistroPHV6& window, Written* written)
        : dir_(std::move(dir)), window_(window), written_(written) {}
    void preview(report::ReportSource& source) override {
        written_->layout = std::make_unique<report::RelatorioLayout>(source);
        // generate returns a reference, and its address is kept after this method ends. That works
        // because the layout was first stored in written_.
        const rpt::Document& doc = written_->layout->ppRelatorio.generate();
        written_->document = &doc;
        auto& main = source.dataSets().cds_Relatorio;
        written_->openings = main.recordCount();
        // Read during the view, so it is the line this register was made for; the sheets and the
        // PDF title are held against it.
        written_->lineName = window_.DBLookupComboBoxLinha->currentText();
        rpt::exportPdf(doc, dir_ + QStringLiteral("/plain.pdf"));
        rpt::exportPdf(doc, dir_ + QStringLiteral("/archival.pdf"), {}, {},
                       rpt::PdfFlavour::ArchivalA1b);
        exporting::writeSpreadsheet(source, dir_ + QStringLiteral("/R10.xlsx"),
                                    exporting::SpreadsheetFormat::Xlsx);
        exporting::writeSpreadsheet(source, dir_ + QStringLiteral("/R10.csv"),
                                    exporting::SpreadsheetFormat::Csv);
        // Generating and exporting may have moved the cursor, so it is put back on the first
        // record, which has number 1, before the opening time is read.
        main.setRecNo(1);
        written_->firstOpening =
            main.fieldByName(QStringLiteral("DATA_ABERTURA_CAMARA")).asDateTime();
    }
    void print(report::ReportSource& source) override { preview(source); }

private:
    QString dir_;
    const report::TF_RMapaRegistroPHV6& window_;
    Written* written_;
};

// The register's printed pH values ("5,74") and the number of red "Conforme Para" cells.
struct Printed {
    std::map<QString, int> ph;
    int red = 0;
    QStringList texts;
};

Printed printedOf(const rpt::Document& doc) {
    // Exactly two decimals after a comma: "5,74" and "-0,50" match, "12" and "5,7" do not. Any
    // other text printed in this form would be counted as a pH too.
    static const QRegularExpression ph(QStringLiteral("^-?\\d+,\\d\\d$"));
    Printed p;
    // held keeps what page(i) returned for the whole inner loop, since the items belong to it.
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const auto held = doc.page(i); const rpt::PageItem& item : held->items) {
            if (item.kind == rpt::ItemKind::Text) {
                p.texts << item.text;
                if (ph.match(item.text).hasMatch())
                    ++p.ph[item.text];
            }
            // The fill colour means something only with HasFill set. qRgb gives full opacity, so a
            // translucent red would not be counted.
            if (item.kind == rpt::ItemKind::Rect && (item.flags & rpt::PageItem::HasFill) &&
                item.fill == qRgb(255, 0, 0))
                ++p.red;
        }
    return p;
}

QString phText(double value) {
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// RFC 4180 fields of one record (the text holds no line break inside quotes here).
QStringList csvRecord(const QString& line) {
    // One pass with a single state, inside or outside quotes. A semicolon ends a field only
    // outside them, so "EUA; UE" in quotes stays one field.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // A doubled quote stands for one literal quote. It is tested before the closing quote,
            // and its second half is skipped so that it does not end the field.
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // No semicolon follows the last field, so it is added here, even when empty: a record with
    // nine separators gives ten fields.
    fields << field;
    return fields;
}

// The value of a labelled row: the first cell to the right of its label.
const XlsxCell* valueOf(const XlsxSheet& sheet, int row) {
    // This is a local copy, empty for a row that does not exist. A pointer into it would dangle
    // after the return, so the cell found is looked up again in the sheet itself.
    const auto cells = sheet.rows.value(row);
    // Column 0 holds the label. Blank cells between it and the value are passed over.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.key() > 0 && it.value().kind != XlsxCell::Kind::Blank)
            return sheet.cell(row, it.key());
    return nullptr;
}

// A missing value, or one that is not text, gives an empty string, so a number where text belongs
// fails the comparison with the line's name.
QString valueText(const XlsxSheet& sheet, int row) {
    const XlsxCell* cell = valueOf(sheet, row);
    return cell && cell->kind == XlsxCell::Kind::Text ? cell->text : QString();
}

// SetUp only prepares the window. Writing is left to writeAll, because the preview test installs
// the default output and drives the window itself.
class ExportOnDemoDay : public ::testing::Test {
protected:
    // The Qt application comes before the window, and the demo rows and the session before
    // prepareShow, which readies the window to work on them.
    void SetUp() override {
        ui::application();
        db::FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        plantdb::DemoOptions demo;
        demo.lastDay = kDay;
        demo.days = 1;
        demo.animalsPerDay = 60;
        demo.chambers = 4;
        plantdb::generateDemoData(session.plant.db().handle(), demo, sessiontest::kUser);
        session.sync(session.block(QStringLiteral("1")));
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<report::TF_RMapaRegistroPHV6>();
        window->prepareShow();
        window->cxDateEditDataAbate->setDate(kDay);
    }
    // One view of the window writes every file.
    void writeAll() {
        window->setReportOutput(std::make_unique<WritingOutput>(dir.path(), *window, &written));
        window->B_VisualizaClick(window->B_Visualiza);
        // A failed ASSERT leaves only this helper, not the test, so the callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(written.document, nullptr);
        // With a single opening, the checks that go sheet by sheet would not show that openings
        // are kept apart.
        ASSERT_GT(written.openings, 1);
    }
    void TearDown() override {
        // The layout was built from the report source the window handed over, so it is released
        // before the window.
        written.layout.reset();
        window.reset();
        search::freeSearchDialog();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    sessiontest::SessionFixture session;
    QTemporaryDir dir;
    std::unique_ptr<report::TF_RMapaRegistroPHV6> window;
    Written written;
};

// Compares the files with the pages by how often each pH text occurs, not by position: if "5,74"
// is printed twice, the workbook and the CSV must each hold it twice.
TEST_F(ExportOnDemoDay, TheWorkbookHoldsTheRegistersRows) {
    ASSERT_NO_FATAL_FAILURE(writeAll());
    const Printed printed = printedOf(*written.document);
    ASSERT_GT(printed.red, 0) << "the demo day should have readings with reasons";

    const std::vector<XlsxSheet> sheets = readXlsx(path("R10.xlsx"));
    // The sheet of reasons is expected just when the pages print its heading: four openings with
    // reasons make five sheets.
    const bool reasons = printed.texts.contains(QStringLiteral("Motivo Desclassificações"));
    ASSERT_EQ(static_cast<int>(sheets.size()), written.openings + (reasons ? 1 : 0));
    QSet<QString> names;
    for (const XlsxSheet& s : sheets) {
        // Excel allows at most 31 characters in a sheet name and ignores case when comparing
        // names, hence the case folding below.
        EXPECT_LE(s.name.size(), 31);
        EXPECT_FALSE(names.contains(s.name.toCaseFolded())) << s.name.toStdString();
        names.insert(s.name.toCaseFolded());
    }

    std::map<QString, int> ph;
    int red = 0;
    int readings = 0;
    // The sheets of the openings come first, in the order of the records; the sheet of reasons, if
    // there is one, is the last.
    for (int i = 0; i < written.openings; ++i) {
        const XlsxSheet& sheet = sheets[i];
        SCOPED_TRACE(sheet.name.toStdString());
        // The filters and the chamber header, typed: the slaughter day as a date.
        const int day = sheet.findRow(QStringLiteral("Data do Abate:"));
        // A label that is not found gives a negative row, so the test stops before using it to
        // look up a cell.
        ASSERT_GE(day, 0);
        ASSERT_NE(valueOf(sheet, day), nullptr);
        // A date is stored as a serial number plus a format. Kind, format and value are checked
        // separately, since a date written as text would look the same on screen.
        EXPECT_EQ(valueOf(sheet, day)->kind, XlsxCell::Kind::Number);
        EXPECT_EQ(valueOf(sheet, day)->numberFormat, QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(serialToText(valueOf(sheet, day)->number, QStringLiteral("dd/MM/yyyy")),
                  QStringLiteral("15/12/2026"));
        const int line = sheet.findRow(QStringLiteral("Linha Produção:"));
        ASSERT_GE(line, 0);
        EXPECT_EQ(valueText(sheet, line), written.lineName);
        const int opening = sheet.findRow(QStringLiteral("Abertura:"));
        ASSERT_GE(opening, 0);
        ASSERT_NE(valueOf(sheet, opening), nullptr);
        EXPECT_EQ(valueOf(sheet, opening)->kind, XlsxCell::Kind::Number);
        // Only the first opening's time was recorded during the view, so only the first sheet can
        // be held against it.
        if (i == 0) {
            EXPECT_EQ(serialToText(valueOf(sheet, opening)->number,
                                   QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                      written.firstOpening.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        }
        // "Câmara:" is the chamber filter in the page header, then the chamber itself.
        const int chamber =
            sheet.findRow(QStringLiteral("Câmara:"), sheet.findRow(QStringLiteral("Situação:")));
        ASSERT_GE(chamber, 0);
        EXPECT_TRUE(printed.texts.contains(valueText(sheet, chamber)))
            << valueText(sheet, chamber).toStdString();

        // The readings table, with the register's columns.
        const int heading = sheet.findRow(QStringLiteral("Lote"));
        ASSERT_GE(heading, 0);
        const QStringList expected{
            QStringLiteral("Lote"),          QStringLiteral("Seq."),
            QStringLiteral("Banda"),         QStringLiteral("Habilitação"),
            QStringLiteral("SISBOV"),        QStringLiteral("pH"),
            QStringLiteral("Conforme Para"), QStringLiteral("Motivo Desclassificação")};
        // This also fixes the column numbers used below: 0 is the lot, 5 the pH, 6 "Conforme Para"
        // and 7 the reasons.
        for (int c = 0; c < expected.size(); ++c)
            EXPECT_EQ(sheet.text(heading, c), expected[c]);
        int rows = 0;
        // The table ends at the first row without a cell in column 0, so rows ends up as the
        // number of readings of this opening.
        for (int r = heading + 1; sheet.cell(r, 0); ++r, ++rows) {
            const XlsxCell* lote = sheet.cell(r, 0);
            EXPECT_EQ(lote->kind, XlsxCell::Kind::Number);
            const XlsxCell* value = sheet.cell(r, 5);
            ASSERT_NE(value, nullptr);
            ASSERT_EQ(value->kind, XlsxCell::Kind::Number);
            EXPECT_EQ(value->numberFormat, QStringLiteral("0.00"));
            // The cell keeps a number, so it is rounded to the printed form before counting: 6.126
            // counts as "6,13".
            ++ph[phText(value->number)];
            // Reasons are a code (a number) or a list of codes (text).
            const XlsxCell* reasonsCell = sheet.cell(r, 7);
            // A single code is stored as a number, so the kind is asked first; text counts as a
            // reason only if something is left after trimming.
            const bool reasonsGiven = reasonsCell && (reasonsCell->kind == XlsxCell::Kind::Number ||
                                                      !reasonsCell->text.trimmed().isEmpty());
            // The colour is written as opacity, red, green, blue, so this is the opaque pure red
            // that printedOf counts on the pages.
            const bool filledRed = sheet.cell(r, 6)->fill == QStringLiteral("FFFF0000");
            EXPECT_EQ(filledRed, reasonsGiven) << "row " << r;
            EXPECT_EQ(lote->fill, sheet.cell(r, 6)->fill) << "the whole row is filled";
            red += filledRed ? 1 : 0;
        }
        readings += rows;

        // The status tally counts the opening's readings.
        const int tally = sheet.findRow(QStringLiteral("Total de Meias Carcaças"));
        ASSERT_GT(tally, heading);
        const int total = sheet.findRow(QStringLiteral("Total"));
        // The heading "Total de Meias Carcaças" also begins with "Total", so the row found must
        // lie below it to be the sum row.
        ASSERT_GT(total, tally);
        ASSERT_NE(valueOf(sheet, total), nullptr);
        EXPECT_EQ(valueOf(sheet, total)->number, rows);
        // At least two rows must stand between the heading and the sum: with the heading in row
        // 70, the sum is in row 73 or later.
        EXPECT_GT(total, tally + 2) << "no status counted";
    }
    // Compared only after the last sheet, because the pages' counts cover all the openings
    // together.
    EXPECT_EQ(ph, printed.ph);
    EXPECT_EQ(red, printed.red);

    if (reasons) {
        const XlsxSheet& motivos = sheets.back();
        const int heading = motivos.findRow(QStringLiteral("Código"));
        ASSERT_GE(heading, 0);
        int rows = 0;
        for (int r = heading + 1; motivos.cell(r, 0); ++r, ++rows) {
            EXPECT_EQ(motivos.cell(r, 0)->kind, XlsxCell::Kind::Number);
            EXPECT_TRUE(printed.texts.contains(motivos.text(r, 1)))
                << motivos.text(r, 1).toStdString();
        }
        EXPECT_GT(rows, 0);
    }

    // The CSV holds the same readings.
    QFile csv(path("R10.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // Each record ends with a line break, so the split leaves an empty last element. Taking it off
    // checks the final line break and leaves the heading plus one line per reading.
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), readings + 1);
    std::map<QString, int> csvPh;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = csvRecord(lines[i]);
        // Two more columns than in the workbook, chamber and opening, stand in front, so the pH
        // moves from column 5 to field 7.
        ASSERT_EQ(fields.size(), 10) << lines[i].toStdString();
        ++csvPh[fields[7]];
    }
    EXPECT_EQ(csvPh, printed.ph);
}

QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Searches the raw bytes, so it finds only metadata stored uncompressed. The result stops just
// before the closing marker and is empty if either marker is absent.
QString xmpPacket(const QByteArray& pdf) {
    const qsizetype begin = pdf.indexOf("<?xpacket begin=");
    const qsizetype end = pdf.indexOf("<?xpacket end=", begin);
    return begin < 0 || end < 0 ? QString() : QString::fromUtf8(pdf.mid(begin, end - begin));
}

// Checks the archival file by searching its bytes for the marks of PDF/A-1b, then rasterises both
// PDFs and compares them page by page.
TEST_F(ExportOnDemoDay, TheArchivalPdfIdentifiesItselfAndLooksLikeThePlainOne) {
    ASSERT_NO_FATAL_FAILURE(writeAll());
    const QByteArray archival = readAll(path("archival.pdf"));
    const QByteArray plain = readAll(path("plain.pdf"));
    ASSERT_FALSE(archival.isEmpty());
    ASSERT_FALSE(plain.isEmpty());

    const QString xmp = xmpPacket(archival);
    ASSERT_FALSE(xmp.isEmpty());
    EXPECT_TRUE(xmp.contains(QStringLiteral("pdfaid:part=\"1\""))) << xmp.toStdString();
    EXPECT_TRUE(xmp.contains(QStringLiteral("pdfaid:conformance=\"B\""))) << xmp.toStdString();
    // The line's name is escaped because the title stands inside XML: an ampersand in it appears
    // there as an entity.
    const QString title = QStringLiteral("R10 - Registro de pH em Meias Carcaças - %1 - 15/12/2026")
                              .arg(written.lineName.toHtmlEscaped());
    EXPECT_TRUE(xmp.contains(QStringLiteral(">%1</rdf:li>").arg(title))) << xmp.toStdString();
    const QRegularExpression created(QStringLiteral("xmp:CreateDate=\"([^\"]+)\""));
    const QRegularExpressionMatch date = created.match(xmp);
    ASSERT_TRUE(date.hasMatch()) << xmp.toStdString();
    const QDateTime when = QDateTime::fromString(date.captured(1), Qt::ISODate);
    ASSERT_TRUE(when.isValid()) << date.captured(1).toStdString();
    // secsTo compares moments in time, so an offset in the date does no harm. An hour either way
    // leaves room for a slow run.
    EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTimeUtc())), 3600);
    EXPECT_TRUE(xmp.contains(QRegularExpression(QStringLiteral("pdf:Producer=\"[^\"]+\""))))
        << xmp.toStdString();

    // An sRGB output intent with its ICC profile (three components).
    const QRegularExpression intent(QStringLiteral(
        "/Type /OutputIntent\\s*/S\\s*/GTS_PDFA1[^>]*/DestOutputProfile (\\d+) 0 R"));
    // Latin-1 maps each byte to one character, so the binary file can be searched as text without
    // loss.
    const QRegularExpressionMatch m = intent.match(QString::fromLatin1(archival));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_TRUE(archival.contains("/OutputIntents ["));
    // Follows the object number from the output intent to the profile. The leading line break
    // keeps object 12 from being found inside "112 0 obj".
    const qsizetype profile = archival.indexOf("\n" + m.captured(1).toLatin1() + " 0 obj");
    ASSERT_GE(profile, 0);
    // Looks only at the start of the object, where its dictionary stands before the profile's
    // data.
    EXPECT_TRUE(archival.mid(profile, 200).contains("/N 3"));
    // A file identifier in the trailer.
    EXPECT_TRUE(archival.mid(archival.lastIndexOf("trailer")).contains("/ID ["));
    // No transparency: no soft mask, every opacity whole, no transparency group.
    const QString text = QString::fromLatin1(archival);
    // The look-ahead leaves out /SMask /None, which only switches a mask off.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/SMask(?!\\s*/None)"))), 0);
    // Counts opacities that do not start as a whole one: "/ca 0.5" would be counted, "/CA 1" and
    // "/ca 1.0" are not.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/(ca|CA)\\s+(?!1\\.0\\b|1\\b)"))), 0);
    EXPECT_FALSE(archival.contains("/Transparency"));

    // The plain PDF makes no such claim.
    EXPECT_FALSE(plain.contains("pdfaid:part"));

    // Same pages: compared as images when poppler's rasteriser is there.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Placed after the checks on the bytes, so those have run even where the images cannot be
    // made.
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm not installed: pages not compared as images";
    for (const char* name : {"plain", "archival"}) {
        QProcess p;
        // pdftoppm adds a page number to the prefix it is given, so the files are called
        // plain-page-1.png and so on. The low resolution keeps the pages small.
        p.start(pdftoppm,
                {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                 path(name) + QStringLiteral(".pdf"), path(name) + QStringLiteral("-page")});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const QStringList pages =
        QDir(dir.path()).entryList({QStringLiteral("plain-page*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), written.document->pageCount());
    for (const QString& page : pages) {
        QString other = page;
        // Equal page counts give equal numbering, so only the prefix differs. If the archival page
        // is missing, its image is null and the assertion below stops the test.
        other.replace(QStringLiteral("plain-"), QStringLiteral("archival-"));
        const QImage a(dir.filePath(page));
        const QImage b(dir.filePath(other));
        ASSERT_FALSE(a.isNull());
        // Bringing both to the same format keeps a difference in how the PNG files store their
        // pixels from counting as a difference in the page.
        EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32))
            << page.toStdString();
    }
}

// The preview's save to file offers the spreadsheets beside PDF and archive, as the module
// sets its windows up: choosing the workbook writes the selection the preview shows.
TEST_F(ExportOnDemoDay, ThePreviewSavesTheSelectionAsAWorkbook) {
    // As the module registers it at start-up.
    report::registerLayoutOutput(exporting::spreadsheetExports);
    // Taken after the registration above, so that the preview this output opens can offer the
    // spreadsheets.
    window->setReportOutput(report::defaultReportOutput());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString xlsx = path("preview.xlsx");
    QStringList offered;
    // Answers the print dialog in place of a user. It refers to a local variable of this test, so
    // it must be removed before the test ends.
    rpt::PrintDialog::setAnswerHook([&](const rpt::PrintSettings& p) {
        // Without a screen the proposal is taken as it is; here the user picks the workbook.
        rpt::PrintSettings chosen = p;
        chosen.toFile = true;
        chosen.fileType = rpt::FileType::Export;
        // Index into the offered exports, whose first label is the Excel workbook, as checked
        // below.
        chosen.exportIndex = 0;
        chosen.fileName = xlsx;
        return std::optional<rpt::PrintSettings>(chosen);
    });
    int openings = 0;
    int polls = 0;
    // The click on B_Visualiza does not return while the modal preview is open, so a timer firing
    // in the preview's event loop plays the user.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<forms::TCF_Preview7*>(QApplication::activeModalWidget());
        // Gives up after 500 polls of 20 ms, about ten seconds. An open preview is closed so that
        // the click can return and the checks below fail instead of hanging.
        if (++polls > 500) {
            driver.stop();
            if (preview)
                preview->reject();
            return;
        }
        // Before Executed is set the preview may be open but not ready, so this poll is dropped
        // and the next one looks again.
        if (!preview || !preview->Executed)
            return;
        // Stopped before the clicks, since saving may process events and a further timeout would
        // then run these steps twice.
        driver.stop();
        for (const rpt::FileExport& e : preview->ppViewer1->Report()->outputOptions().exports)
            offered << e.label;
        // Stays 0 if the timer gives up, which the assertion on openings then reports.
        openings = window->DataSets.cds_Relatorio.recordCount();
        preview->B_Imprime->click();
        // Closes the preview, which lets the click that opened it return.
        preview->reject();
    });
    // Must be running before the click, because nothing after the click is reached until the
    // preview has closed.
    driver.start();
    window->B_Visualiza->click();
    rpt::PrintDialog::setAnswerHook({});

    EXPECT_EQ(offered, (QStringList{QStringLiteral("Planilha Excel (*.xlsx)"),
                                    QStringLiteral("Planilha CSV (*.csv)")}));
    ASSERT_GT(openings, 1);
    const std::vector<XlsxSheet> sheets = readXlsx(xlsx);
    // At least, not exactly: a sheet of reasons may follow those of the openings.
    ASSERT_GE(static_cast<int>(sheets.size()), openings);
    int readings = 0;
    for (int i = 0; i < openings; ++i) {
        const int heading = sheets[i].findRow(QStringLiteral("Lote"));
        ASSERT_GE(heading, 0);
        for (int r = heading + 1; sheets[i].cell(r, 0); ++r)
            ++readings;
    }
    // Every reading of the day: the window's items, opening by opening.
    int expected = 0;
    auto& main = window->DataSets.cds_Relatorio;
    for (int r = 1; r <= main.recordCount(); ++r) {
        // The record is chosen first, because abrirItensETotais then opens the items and totals
        // that belong to it; the counts add up to the day's readings.
        main.setRecNo(r);
        window->DataSets.abrirItensETotais(window->filters());
        expected += window->DataSets.cds_RelatorioItem.recordCount();
    }
    EXPECT_EQ(readings, expected);
    EXPECT_GT(readings, 0);
}

} // namespace

namespace {

// The attributes of the first element named `tag` in an XML text, by name.
QMap<QString, QString> attributesOf(const QByteArray& xml, const QString& tag) {
    QMap<QString, QString> out;
    // The \b ends the name, so an element whose longer name begins with the same letters is not
    // taken.
    const QRegularExpression element(QStringLiteral("<%1\\b([^>]*)/?>").arg(tag));
    const auto m = element.match(QString::fromUtf8(xml));
    // An absent element gives an empty map, so reading an attribute from it yields an empty string
    // and the comparison fails.
    if (!m.hasMatch())
        return out;
    static const QRegularExpression attribute(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    for (auto it = attribute.globalMatch(m.captured(1)); it.hasNext();) {
        const auto a = it.next();
        out[a.captured(1)] = a.captured(2);
    }
    out[QStringLiteral("<present>")] = QStringLiteral("1");
    return out;
}

// Column widths in characters, by column index (0-based); 8.43 where none is set.
std::map<int, double> columnWidths(const QByteArray& sheetXml, int columns) {
    std::map<int, double> widths;
    // A column without a width of its own keeps this default, so each index below columns can be
    // looked up.
    for (int c = 0; c < columns; ++c)
        widths[c] = 8.43;
    // Matches only when min, max and width follow one another in this order.
    static const QRegularExpression col(
        QStringLiteral("<col min=\"(\\d+)\" max=\"(\\d+)\" width=\"([0-9.]+)\""));
    for (auto it = col.globalMatch(QString::fromUtf8(sheetXml)); it.hasNext();) {
        const auto m = it.next();
        // min and max count from 1 and include both ends: min 2 and max 4 set the indexes 1, 2 and
        // 3.
        for (int c = m.captured(1).toInt(); c <= m.captured(2).toInt(); ++c)
            widths[c - 1] = m.captured(3).toDouble();
    }
    return widths;
}

// The characters a number or date shows in its cell's format.
int shownWidth(const XlsxCell& cell) {
    // Ten characters for the date, a space and eight for the time.
    if (cell.numberFormat == QStringLiteral("dd/mm/yyyy hh:mm:ss"))
        return 19;
    if (cell.numberFormat == QStringLiteral("dd/mm/yyyy"))
        return 10;
    if (cell.numberFormat == QStringLiteral("0.00"))
        return static_cast<int>(QString::number(cell.number, 'f', 2).size());
    // Any other format is measured as a whole number: 1234 shows four characters.
    return static_cast<int>(QString::number(cell.number, 'f', 0).size());
}

} // namespace

// Reads the sheets' XML directly for what concerns display and printing, such as panes, page setup
// and column widths, and takes the cells from readXlsx to see whether their contents fit.
TEST_F(ExportOnDemoDay, TheWorkbookIsReadableOnScreenAndOnPaper) {
    ASSERT_NO_FATAL_FAILURE(writeAll());
    const QString file = path("R10.xlsx");
    const std::vector<XlsxSheet> sheets = readXlsx(file);
    ASSERT_GE(static_cast<int>(sheets.size()), written.openings);
    const QByteArray workbook = unzipMember(file, QStringLiteral("xl/workbook.xml"));
    // A spreadsheet keeps 15 digits of a number exactly, so only longer codes, or those with a
    // leading zero such as 007, may stay text.
    static const QRegularExpression wholeNumber(QStringLiteral("^(0|[1-9][0-9]{0,14})$"));
    for (int i = 0; i < static_cast<int>(sheets.size()); ++i) {
        const XlsxSheet& sheet = sheets[i];
        SCOPED_TRACE(sheet.name.toStdString());
        // The files are numbered from 1 and the sheets here from 0, so sheet 0 is read from
        // sheet1.xml.
        const QByteArray xml =
            unzipMember(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
        ASSERT_FALSE(xml.isEmpty());
        const int heading = i < written.openings ? sheet.findRow(QStringLiteral("Lote"))
                                                 : sheet.findRow(QStringLiteral("Código"));
        ASSERT_GE(heading, 0);

        // Scrolling keeps the table's heading in view, and nothing else.
        const auto pane = attributesOf(xml, QStringLiteral("pane"));
        EXPECT_EQ(pane.value(QStringLiteral("state")), QStringLiteral("frozen"));
        // One row is frozen, so the heading must be the very first row, which the next check asks.
        // Without xSplit no column is frozen.
        EXPECT_EQ(pane.value(QStringLiteral("ySplit")), QStringLiteral("1"));
        EXPECT_EQ(heading, 0);
        EXPECT_FALSE(pane.contains(QStringLiteral("xSplit")));

        // Landscape A4, one page wide, the heading on every page.
        const auto setup = attributesOf(xml, QStringLiteral("pageSetup"));
        EXPECT_EQ(setup.value(QStringLiteral("orientation")), QStringLiteral("landscape"));
        EXPECT_EQ(setup.value(QStringLiteral("paperSize")), QStringLiteral("9"));
        // An absent fitToWidth means 1 in the format, so that counts as one page wide too.
        EXPECT_EQ(setup.value(QStringLiteral("fitToWidth"), QStringLiteral("1")),
                  QStringLiteral("1"));
        // Zero sets no limit on the height, so a long table runs over as many pages as it needs.
        EXPECT_EQ(setup.value(QStringLiteral("fitToHeight")), QStringLiteral("0"));
        // The fit values take effect only with this switch on; without it the sheet prints at its
        // plain scale.
        EXPECT_EQ(
            attributesOf(xml, QStringLiteral("pageSetUpPr")).value(QStringLiteral("fitToPage")),
            QStringLiteral("1"));
        // localSheetId counts from 0 but rows in the reference count from 1: heading row 0 of the
        // first sheet gives localSheetId 0 and $1:$1.
        const QRegularExpression titles(
            QStringLiteral("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"%1\">"
                           "[^<]*!\\$%2:\\$%2</definedName>")
                .arg(i)
                .arg(heading + 1));
        EXPECT_TRUE(titles.match(QString::fromUtf8(workbook)).hasMatch()) << workbook.toStdString();
        EXPECT_TRUE(xml.contains("<oddHeader>")) << "the printed pages name the register";

        // Every number and date fits its column (no "###"); codes are numbers.
        const std::map<int, double> widths = columnWidths(xml, 16);
        for (auto row = sheet.rows.begin(); row != sheet.rows.end(); ++row)
            for (auto cell = row.value().begin(); cell != row.value().end(); ++cell) {
                if (cell.value().kind == XlsxCell::Kind::Number) {
                    // Asks for one character to spare: a date of 10 characters needs a width of at
                    // least 11. A cell beyond the known columns makes at() throw, which fails the
                    // test.
                    EXPECT_GE(widths.at(cell.key()), shownWidth(cell.value()) + 1)
                        << "row " << row.key() << " column " << cell.key() << " format "
                        << cell.value().numberFormat.toStdString();
                }
                if (cell.value().kind == XlsxCell::Kind::Text) {
                    EXPECT_FALSE(wholeNumber.match(cell.value().text).hasMatch())
                        << "a number kept as text: " << cell.value().text.toStdString();
                }
            }
        // The readings' columns are no wider than their contents ask.
        if (i < written.openings) {
            // The upper bound catches a column widened for some longer text elsewhere in it, since
            // lot numbers are short.
            EXPECT_LT(widths.at(0), 16) << "the lot column";
        }
    }
}
