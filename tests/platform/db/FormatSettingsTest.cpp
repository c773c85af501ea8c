#include "platform/db/FormatSettings.h"

#include "platform/db/Value.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

TEST(FormatSettings, PlatformFormatsBecomeQtFormats) {
    db::FormatSettings fs;
    fs.dateSeparator = QLatin1Char('/');
    fs.timeSeparator = QLatin1Char(':');
    fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const QDateTime dt(QDate(2026, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(fs.formatDateTime(dt, QStringLiteral("dd/mm/yyyy hh:nn:ss")),
              QStringLiteral("07/03/2026 14:05:09"));
    EXPECT_EQ(fs.formatDate(dt.date()), QStringLiteral("07/03/2026"));
    EXPECT_EQ(fs.parseDate(QStringLiteral("15/12/2026")), QDate(2026, 12, 15));
    EXPECT_FALSE(fs.parseDate(QStringLiteral("2026-12-15")).isValid());
    fs.dateSeparator = QLatin1Char('.');
    EXPECT_EQ(fs.formatDate(dt.date()), QStringLiteral("07.03.2026"));
}

} // namespace

namespace {

struct LocaleCase {
    const char* name;
    QLocale locale;
    QChar dateSeparator, decimalSeparator, timeSeparator;
    const char* ownShortDate; // the locale's default short date of 15/12/2026, when fixed here
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.name;
}

// The process locale is the module's source of separators; each case sets it.
class FormatSettingsFromLocale : public ::testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override { QLocale::setDefault(GetParam().locale); }
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

// Separators come from the locale; a locale whose short date has no usable separator (the
// C/POSIX locale of servers and cron writes "d MMM yyyy") falls back to "/" and a numeric
// date, so a date never reaches the server as "15 12 2026".
TEST_P(FormatSettingsFromLocale, SeparatorsAndDatesAreUsable) {
    db::FormatSettings fs;
    fs.resetFromLocale();
    EXPECT_EQ(fs.dateSeparator, GetParam().dateSeparator);
    EXPECT_EQ(fs.decimalSeparator, GetParam().decimalSeparator);
    EXPECT_EQ(fs.timeSeparator, GetParam().timeSeparator);
    const QDateTime afternoon(QDate(2026, 12, 15), QTime(14, 5, 9));
    const QString colon(GetParam().timeSeparator);
    EXPECT_EQ(fs.formatDateTime(afternoon, QStringLiteral("hh:nn:ss")),
              QStringLiteral("14") + colon + QStringLiteral("05") + colon + QStringLiteral("09"));
    const QDate day(2026, 12, 15);
    if (GetParam().ownShortDate) {
        EXPECT_EQ(fs.formatDate(day), QString::fromLatin1(GetParam().ownShortDate));
    }
    fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const QString sep(GetParam().dateSeparator);
    EXPECT_EQ(fs.formatDate(day),
              QStringLiteral("15") + sep + QStringLiteral("12") + sep + QStringLiteral("2026"));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FormatSettingsFromLocale,
    ::testing::Values(
        LocaleCase{"C", QLocale::c(), u'/', u'.', u':', "15/12/2026"},
        LocaleCase{"POSIX", QLocale(QStringLiteral("POSIX")), u'/', u'.', u':', "15/12/2026"},
        LocaleCase{"pt_BR", QLocale(QLocale::Portuguese, QLocale::Brazil), u'/', u',', u':',
                   nullptr},
        LocaleCase{"de_DE", QLocale(QLocale::German, QLocale::Germany), u'.', u',', u':', nullptr},
        LocaleCase{"en_US", QLocale(QLocale::English, QLocale::UnitedStates), u'/', u'.', u':',
                   nullptr},
        // Hours and minutes parted by a full stop.
        LocaleCase{"fi_FI", QLocale(QLocale::Finnish, QLocale::Finland), u'.', u',', u'.', nullptr},
        LocaleCase{"da_DK", QLocale(QLocale::Danish, QLocale::Denmark), u'.', u',', u'.', nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Dates become text through the module's settings: under the C locale as under any other.
TEST(FormatSettings, DatesGoOutWithASeparatorUnderTheCLocale) {
    auto& fs = db::FormatSettings::instance();
    const db::FormatSettings saved = fs;
    const QLocale savedLocale;
    QLocale::setDefault(QLocale::c());
    fs.resetFromLocale();
    QLocale::setDefault(savedLocale);
    fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(db::Value::fromDate(QDate(2026, 12, 15)).toString(), QStringLiteral("15/12/2026"));
    EXPECT_EQ(db::Value::fromDateTime(QDateTime(QDate(2026, 12, 15), QTime(6, 30))).toString(),
              QStringLiteral("15/12/2026 06:30:00"));
    fs = saved;
}

} // namespace
