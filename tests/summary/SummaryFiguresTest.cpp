// The summary's figures on the hand-worked plant of SummaryPlant.h, read through the
// module's session as the batch renderer reads them.
#include "summary/SummaryReader.h"
#include "tests/session/SessionFixture.h"
#include "tests/summary/SummaryPlant.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;
using namespace summarytest;

class SummaryFigures : public ::testing::Test {
protected:
    void SetUp() override {
        addSummaryPlant(f.plant.db());
        f.sync(f.block(QStringLiteral("1")));
    }

    summary::PeriodSummary read(QDate from, QDate to, int situacao = 2,
                                std::optional<double> line = std::nullopt) {
        summary::SummaryChoices choices;
        choices.period = {from, to};
        choices.situacao = situacao;
        choices.line = line;
        return summary::readSummary(f.connection(), choices);
    }

    SessionFixture f;
};

constexpr double kEps = 1e-9;

TEST_F(SummaryFigures, EachDayOfAChamberAsWorkedOutByHand) {
    const auto s = read(kDay1, kEmptyDay);
    ASSERT_EQ(s.lines.size(), 1u); // the inactive line never counts
    const auto& line = s.lines[0];
    EXPECT_EQ(line.id, kLine);
    EXPECT_EQ(line.description, QStringLiteral("ABATE DE BOVINOS - LINHA 1"));
    // Chamber 11 has no readings and chamber 12 is retired: neither is listed.
    ASSERT_EQ(line.chambers.size(), 1u);
    const auto& chamber = line.chambers[0];
    EXPECT_EQ(chamber.description, QStringLiteral("1 - RESFRIAMENTO 01"));
    ASSERT_EQ(chamber.days.size(), 2u);

    struct Expected {
        QDate day;
        int halves, notConforming;
        double mean, deviation, hlt, chn;
    };
    const Expected expected[] = {
        // 5.60 5.70 5.90 6.10, no maturation: HLT 5.50-5.80, CHN up to 6.00; the item
        // without a result counts as not conforming.
        {kDay1, 4, 2, 5.825, 0.2217355782608345, 2.0 / 4, 3.0 / 4},
        // 5.95 6.15 6.25, maturation: HLT 5.50-6.00, CHN up to 6.20; record 102 is EX but
        // its side B is not.
        {kDay2, 3, 2, 18.35 / 3, 0.1527525231651947, 1.0 / 3, 2.0 / 3},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& e = expected[i];
        const auto& d = chamber.days[i];
        EXPECT_EQ(d.day, e.day);
        EXPECT_EQ(d.figures.halves, e.halves);
        EXPECT_EQ(d.figures.notConforming, e.notConforming);
        EXPECT_NEAR(*d.figures.shareNotConforming(), double(e.notConforming) / e.halves, kEps);
        EXPECT_NEAR(*d.figures.mean(), e.mean, kEps);
        EXPECT_NEAR(*d.figures.standardDeviation(), e.deviation, 1e-9);
        EXPECT_NEAR(*d.figures.shareInRange(kHlt), e.hlt, kEps);
        EXPECT_NEAR(*d.figures.shareInRange(kChn), e.chn, kEps);
    }

    // The period adds the days up exactly.
    const auto period = chamber.period();
    EXPECT_EQ(period.halves, 7);
    EXPECT_EQ(period.notConforming, 4);
    EXPECT_NEAR(*period.mean(), 41.65 / 7, kEps);
    EXPECT_NEAR(*period.shareInRange(kHlt), 3.0 / 7, kEps);
    EXPECT_NEAR(*period.shareInRange(kChn), 5.0 / 7, kEps);
}

TEST_F(SummaryFigures, TheLegendListsTheDestinationsOfTheHalvesWithTheirRanges) {
    const auto s = read(kDay1, kEmptyDay);
    ASSERT_EQ(s.lines.size(), 1u);
    const auto& legend = s.lines[0].legend;
    // UE has limits but no half carcass; MI has no limits; LG no traceability class.
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0].code, QStringLiteral("HLT"));
    EXPECT_EQ(legend[0].description, QStringLiteral("HLT - DESTINO HLT"));
    EXPECT_EQ(legend[0].range, QStringLiteral(">= 5,50 E <= 5,80"));
    EXPECT_EQ(legend[0].maturedRange, QStringLiteral(">= 5,50 E <= 6,00"));
    EXPECT_EQ(legend[1].code, QStringLiteral("CHN"));
    EXPECT_EQ(legend[1].range, QStringLiteral("<= 6,00"));
    EXPECT_EQ(legend[1].maturedRange, QStringLiteral("<= 6,20"));
}

TEST_F(SummaryFigures, TheHistogramCountsEveryReadingOfThePeriod) {
    const auto s = read(kDay1, kDay4);
    ASSERT_EQ(s.lines.size(), 1u);
    const std::map<int, int> expected = {{555, 1}, {560, 1}, {570, 1}, {590, 1},
                                         {595, 1}, {610, 1}, {615, 1}, {625, 1}};
    EXPECT_EQ(s.lines[0].phHistogram, expected);
}

TEST_F(SummaryFigures, EmptyDaysAndPeriodsAreNotDaysOfTheLine) {
    // A period of one empty day has nothing at all.
    EXPECT_TRUE(read(kEmptyDay, kEmptyDay).lines.empty());
    // Around it, only the days with readings are the line's days.
    const auto s = read(kDay2, kDay4);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].slaughterDays(), (std::vector<QDate>{kDay2, kDay4}));
    EXPECT_EQ(s.lines[0].chambers[0].day(kEmptyDay), nullptr);
}

TEST_F(SummaryFigures, APeriodOfOneDayWithOneReading) {
    const auto s = read(kDay4, kDay4);
    ASSERT_EQ(s.lines.size(), 1u);
    const auto& f = s.lines[0].chambers.at(0).days.at(0).figures;
    EXPECT_EQ(f.halves, 1);
    EXPECT_NEAR(*f.mean(), 5.55, kEps);
    EXPECT_EQ(*f.standardDeviation(), 0.0); // one reading: no spread, as the server's STDDEV
    EXPECT_EQ(*f.shareNotConforming(), 0.0);
    EXPECT_EQ(*f.shareInRange(kHlt), 1.0);
    // CHN's range holds the reading, but no half went to CHN: the legend leaves it out.
    EXPECT_EQ(*f.shareInRange(kChn), 1.0);
    ASSERT_EQ(s.lines[0].legend.size(), 1u);
    EXPECT_EQ(s.lines[0].legend[0].code, QStringLiteral("HLT"));
}

TEST_F(SummaryFigures, TheSituationFiltersOnTheSlaughterRecordAsTheRegisterDoes) {
    struct Case {
        int situacao;
        int day1Halves, day1NotConforming, day2Halves, day2NotConforming;
    };
    const Case cases[] = {
        {0, 2, 0, 2, 1}, // records 100 and 102; 102's side B is not conforming
        {1, 2, 2, 1, 1}, // records 101 and 103
        {2, 4, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situacao);
        const auto s = read(kDay1, kDay2, c.situacao);
        ASSERT_EQ(s.lines.size(), 1u);
        const auto& days = s.lines[0].chambers.at(0).days;
        ASSERT_EQ(days.size(), 2u);
        EXPECT_EQ(days[0].figures.halves, c.day1Halves);
        EXPECT_EQ(days[0].figures.notConforming, c.day1NotConforming);
        EXPECT_EQ(days[1].figures.halves, c.day2Halves);
        EXPECT_EQ(days[1].figures.notConforming, c.day2NotConforming);
    }
}

TEST_F(SummaryFigures, OneLineOrEveryLine) {
    EXPECT_EQ(read(kDay1, kDay4, 2, kLine).lines.size(), 1u);
    // The inactive line is not in the register's line list: asking for it gives nothing.
    EXPECT_TRUE(read(kDay1, kDay4, 2, 2).lines.empty());
}

TEST_F(SummaryFigures, BadPeriodsAreRefusedWithAClearMessage) {
    struct Case {
        QDate from, to;
        const char* message;
    };
    const Case cases[] = {
        {kDay4, kDay1, "A data inicial (04/12/2026) é posterior à data final (01/12/2026)."},
        {QDate(), kDay1, "Data inicial do período inválida."},
        {kDay1, QDate(2026, 2, 31), "Data final do período inválida."},
    };
    for (const Case& c : cases) {
        try {
            read(c.from, c.to);
            ADD_FAILURE() << c.message;
        } catch (const summary::ChoiceError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
        }
    }
}

} // namespace
