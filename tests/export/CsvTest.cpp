// The CSV the spreadsheets under pt_BR open as they are: BOM, ';', ',' and RFC 4180 quotes.
#include "export/CsvExport.h"
#include "export/RegisterExtract.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using namespace exporting;

TEST(Csv, QuotesOnlyWhatMustBeQuoted) {
    struct Case {
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {"EX", "EX"},
        {"", ""},
        {"5,74", "5,74"}, // the decimal comma is no separator here
        {"EUA; UE", "\"EUA; UE\""},
        {"diz \"sim\"", "\"diz \"\"sim\"\"\""},
        {"duas\nlinhas", "\"duas\nlinhas\""},
        {"fim\r", "\"fim\r\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvField(QString::fromUtf8(c.field)), QString::fromUtf8(c.expected)) << c.field;
}

TEST(Csv, WritesTheReadingsAsSpreadsheetsUnderPtBrReadThem) {
    RegisterExtract extract;
    OpeningExtract opening;
    opening.camara = QStringLiteral("1 - RESFRIAMENTO 1");
    opening.header = {
        {QStringLiteral("Abertura:"), QDateTime(QDate(2026, 12, 15), QTime(6, 30, 5))}};
    // Lote, Seq., Banda, Habilitação, SISBOV, pH, Conforme Para, Motivo
    opening.rows.push_back(
        {{3.0, 12.0, QStringLiteral("A"), QStringLiteral("EX"), QStringLiteral("105001234567890"),
          5.7, QStringLiteral("EUA; UE"), QString()},
         false});
    opening.rows.push_back(
        {{1234.0, 0.5, QStringLiteral("B"), QStringLiteral("ME"), 105001234567890.0, 6.126,
          QStringLiteral("Mercado \"interno\""), QStringLiteral("12 - pH")},
         true});
    // Texts that a spreadsheet would take for formulas stay texts; numbers keep their sign.
    opening.rows.push_back(
        {{-1.0, 3.0, QStringLiteral("A"), QStringLiteral("=HYPERLINK(\"x\")"),
          QStringLiteral("@SUM(A1)"), -0.5, QStringLiteral("+EUA"), QStringLiteral("-12 - pH")},
         true});
    extract.openings.push_back(opening);

    const QByteArray bytes = csvBytes(extract);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5) << text.toStdString(); // heading, three rows, the empty tail
    EXPECT_EQ(lines[0], QStringLiteral("Câmara;Abertura;Lote;Seq.;Banda;Habilitação;SISBOV;pH;"
                                       "Conforme Para;Motivo Desclassificação"));
    EXPECT_EQ(lines[1], QStringLiteral("1 - RESFRIAMENTO 1;15/12/2026 06:30:05;3;12;A;EX;"
                                       "105001234567890;5,70;\"EUA; UE\";"));
    // No group separator in 1234 and no exponent in a long number, decimals with a comma,
    // pH rounded to two decimals.
    EXPECT_EQ(lines[2], QStringLiteral("1 - RESFRIAMENTO 1;15/12/2026 06:30:05;1234;0,5;B;ME;"
                                       "105001234567890;"
                                       "6,13;\"Mercado \"\"interno\"\"\";12 - pH"));
    EXPECT_EQ(lines[3], QStringLiteral("1 - RESFRIAMENTO 1;15/12/2026 06:30:05;-1;3;A;"
                                       "\"'=HYPERLINK(\"\"x\"\")\";'@SUM(A1);-0,50;'+EUA;"
                                       "'-12 - pH"));
    EXPECT_EQ(lines[4], QString());
}

} // namespace
