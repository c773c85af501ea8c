#include "platform/db/FormatSettings.h"

#include <gtest/gtest.h>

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
