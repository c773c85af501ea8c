// The month demo plant the summary is shown on: a calendar month of slaughter days.
#include "plantdb/DemoData.h"
#include "summary/SummaryReader.h"
#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

TEST(SummaryMonthDemo, AMonthOfSlaughterDaysSundaysOff) {
    // The everyday demo keeps its few days.
    EXPECT_EQ(plantdb::DemoOptions{}.days, 3);

    SessionFixture f;
    plantdb::DemoOptions month = plantdb::DemoOptions::month();
    month.lastDay = QDate(2026, 12, 15);
    month.animalsPerDay = 8; // the days are the point here, not their size
    month.chambers = 2;
    const auto made = plantdb::generateDemoData(f.plant.db().handle(), month, kUser);
    EXPECT_EQ(made.lastDay, month.lastDay);
    EXPECT_GE(made.firstDay.daysTo(made.lastDay) + 1, 28);
    EXPECT_LE(made.firstDay.daysTo(made.lastDay) + 1, 31);
    f.sync(f.block(QStringLiteral("1")));

    summary::SummaryChoices choices;
    choices.period = {made.firstDay, made.lastDay};
    const auto s = summary::readSummary(f.connection(), choices);
    ASSERT_FALSE(s.lines.empty());
    const auto days = s.lines[0].slaughterDays();
    EXPECT_EQ(static_cast<int>(days.size()), month.days);
    for (const QDate& d : days)
        EXPECT_NE(d.dayOfWeek(), Qt::Sunday) << d.toString(Qt::ISODate).toStdString();
}

} // namespace
