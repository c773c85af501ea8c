/*
 * Pins the text that formatFloat, formatDateTime and formatValue give for a format string and a
 * value. Tables of cases feed two parameterised tests that compare whole strings; plain tests
 * cover repeated calls, separators taken from the settings and the choice of form by value type.
 * The settings travel with each call as an argument, so one process can mix several sets of
 * separators.
 */
#include "platform/reporting/DisplayFormat.h"

#include <gtest/gtest.h>

namespace rpt {
namespace {

FormatSettings brazilian() {
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char('.');
    return fs;
}

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

// Case names become test names: no quotes, and no ';' (a list separator to CMake).
std::string caseName(const char* text) {
    std::string out(text);
    for (char& ch : out)
        if (ch == ';')
            ch = '|';
    return out;
}

void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << caseName(c.format) << " -> " << c.value;
}

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, FormatsLikeTheOriginalPlatform) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value, brazilian()),
              QString::fromUtf8(c.expected))
        << c.format << " " << c.value;
}

// Sections parted by ';' serve positive, negative and zero values: -1.25 under "0.0;(0.0);zero"
// takes the second, whose brackets stand for the sign, and rounds to "(1,3)". A negative that
// rounds to nothing loses its minus, so -0.004 gives "0,00". Rounding comes before grouping:
// 999999.5 carries over to "1.000.000". '#' prints no padding zero, hence ",5" for 0.5 and an
// empty text for 0 under "#".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTest,
    ::testing::Values(
        FloatCase{"#,0.00;-#,0.00", 1234.5, "1.234,50"},
        FloatCase{"#,0.00;-#,0.00", -1234.567, "-1.234,57"},
        FloatCase{"#,0.00;-#,0.00", 0.0, "0,00"}, FloatCase{"#,0.00;-#,0.00", -0.004, "0,00"},
        FloatCase{"#,0.00", 1234567.891, "1.234.567,89"}, FloatCase{"#,0.00", -5.5, "-5,50"},
        FloatCase{"0.00", 1.005, "1,00"}, // the double is just below 1.005
        FloatCase{"0.00", 0.125, "0,13"}, // halves round away from zero
        FloatCase{"0", 2.5, "3"}, FloatCase{"0", -2.5, "-3"}, FloatCase{"#.##", 0.5, ",5"},
        FloatCase{"#.##", 3.0, "3"}, FloatCase{"#", 0.0, ""}, FloatCase{"000", 7.0, "007"},
        FloatCase{"#,##0", 999999.5, "1.000.000"}, FloatCase{"0.0;(0.0);zero", -1.25, "(1,3)"},
        FloatCase{"0.0;(0.0);zero", 0.0, "zero"}, FloatCase{"0.00E+00", 12345.0, "1,23E+04"},
        FloatCase{"0.00E+00", 0.000123, "1,23E-04"}, FloatCase{"R$ #,0.00", 5.0, "R$ 5,00"},
        FloatCase{"0.00 'kg'", 5.0, "5,00 kg"}, FloatCase{"0.00", 1e15, "1000000000000000,00"},
        FloatCase{"", 1234.5, "1234,5"}, FloatCase{"", 0.1, "0,1"}));

// A report formats the same values over and over, in more than one format and, in one
// process, under more than one set of separators: what was formatted before under other
// settings or another format never stands in.
TEST(FormatFloat, RepeatedValuesFollowTheirFormatAndSeparators) {
    FormatSettings english;
    const FormatSettings pt = brazilian();
    const QString twoDecimals = QStringLiteral("#,0.00;-#,0.00");
    const QString whole = QStringLiteral("#,##0");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // 0.0 and -0.0 compare equal, so both reach the last branch; the sign of the negative zero
        // must not show.
        for (double v : {1234.5, -1234.5, 0.0, -0.0, 5.73}) {
            // a and b differ in the separators alone, a and c in the format alone, so a result
            // kept without either part of the question would surface in the wrong place.
            const QString a = formatFloat(twoDecimals, v, pt);
            const QString b = formatFloat(twoDecimals, v, english);
            const QString c = formatFloat(whole, v, pt);
            if (v == 1234.5) {
                EXPECT_EQ(a, QStringLiteral("1.234,50"));
                EXPECT_EQ(b, QStringLiteral("1,234.50"));
                EXPECT_EQ(c, QStringLiteral("1.235"));
            } else if (v == -1234.5) {
                EXPECT_EQ(a, QStringLiteral("-1.234,50"));
                EXPECT_EQ(b, QStringLiteral("-1,234.50"));
            } else if (v == 5.73) {
                EXPECT_EQ(a, QStringLiteral("5,73"));
                EXPECT_EQ(b, QStringLiteral("5.73"));
                EXPECT_EQ(c, QStringLiteral("6"));
            } else {
                EXPECT_EQ(a, QStringLiteral("0,00"));
                EXPECT_EQ(b, QStringLiteral("0.00"));
                EXPECT_EQ(c, QStringLiteral("0"));
            }
        }
    }
}

struct DateCase {
    const char* format;
    const char* expected;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << caseName(c.format);
}

class FormatDateTimeTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatDateTimeTest, FormatsLikeTheOriginalPlatform) {
    const DateCase& c = GetParam();
    FormatSettings fs = FormatSettings::fromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Day 4, month 3, hour 7, minute 5 and second 9 differ from one another and have one digit, so
    // a mixed-up field or a missing leading zero shows in the result.
    const QDateTime when(QDate(2024, 3, 4), QTime(7, 5, 9, 45));
    EXPECT_EQ(formatDateTime(QString::fromUtf8(c.format), when, fs), QString::fromUtf8(c.expected))
        << c.format;
}

// "mm" is the month unless it follows an hour: the same letters give 03 in "yyyy-mm-dd" and 05 in
// "hh:mm", while "nn" is the minute. Quoted text is copied, and the month name comes from the
// Brazilian locale.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDateTimeTest,
                         ::testing::Values(DateCase{"dd/mm/yyyy", "04/03/2024"},
                                           DateCase{"dd/mm/yyyy hh:nn:ss", "04/03/2024 07:05:09"},
                                           DateCase{"d/m/yy", "4/3/24"},
                                           DateCase{"hh:mm", "07:05"}, // minutes after an hour
                                           DateCase{"yyyy-mm-dd", "2024-03-04"},
                                           DateCase{"h:n:s.zzz", "7:5:9.045"},
                                           DateCase{"dd 'de' mmmm", "04 de março"},
                                           DateCase{"c", "04/03/2024 07:05:09"}));

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
    FormatSettings fs;
    // '/' and ':' in a format are placeholders for the separators in the settings, not literal
    // characters.
    fs.dateSeparator = QLatin1Char('-');
    fs.timeSeparator = QLatin1Char('.');
    const QDateTime when(QDate(2024, 3, 4), QTime(0, 0));
    EXPECT_EQ(formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), when, fs),
              QStringLiteral("04-03-2024 00.00"));
    // "c" leaves the time out at midnight.
    EXPECT_EQ(formatDateTime(QStringLiteral("c"), when, fs), QStringLiteral("04-03-2024"));
}

TEST(FormatValue, ChoosesTheFormByType) {
    // An empty variant gives an empty text even with a number format, and text passes through a
    // number format unchanged. Numbers use the format if there is one; a date without one falls
    // back on day, month and year.
    const FormatSettings fs = brazilian();
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("0.00"), fs), QString());
    EXPECT_EQ(formatValue(QVariant(42), QString(), fs), QStringLiteral("42"));
    EXPECT_EQ(formatValue(QVariant(42), QStringLiteral("0.00"), fs), QStringLiteral("42,00"));
    EXPECT_EQ(formatValue(QVariant(6.5), QString(), fs), QStringLiteral("6,5"));
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("texto")), QStringLiteral("0.00"), fs),
              QStringLiteral("texto"));
    EXPECT_EQ(formatValue(QVariant(QDate(2024, 1, 2)), QString(), fs),
              QStringLiteral("02/01/2024"));
    EXPECT_TRUE(isZero(QVariant(0.0)));
    EXPECT_TRUE(isZero(QVariant(qlonglong(0))));
    // Zero is a matter of type as well as value: the text "0" and an empty variant do not count.
    EXPECT_FALSE(isZero(QVariant(QStringLiteral("0"))));
    EXPECT_FALSE(isZero(QVariant()));
}

} // namespace
} // namespace rpt
