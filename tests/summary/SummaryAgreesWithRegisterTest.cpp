// The summary against the register on a generated demo plant: for every line of the
// window's list and every day, each chamber's halves and halves not conforming are the
// register's status totals of that chamber's opening.
#include "plantdb/DemoData.h"
#include "report/RelatorioDataSets.h"
#include "summary/SummaryReader.h"
#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace sessiontest;

const QDate kLastDay(2026, 12, 15);

TEST(SummaryAgreesWithRegister, EveryLineDayAndChamber) {
    SessionFixture f;
    plantdb::DemoOptions demo;
    demo.lastDay = kLastDay;
    demo.days = 3;
    demo.animalsPerDay = 40;
    demo.chambers = 3;
    const auto made = plantdb::generateDemoData(f.plant.db().handle(), demo, kUser);
    f.sync(f.block(QStringLiteral("1")));

    summary::SummaryChoices choices;
    choices.period = {made.firstDay, made.lastDay};
    const auto s = summary::readSummary(f.connection(), choices);

    report::RelatorioDataSets sets(f.connection());
    sets.abrirLinhasProducao();
    auto& lines = sets.cds_LinhaProducao;
    std::vector<double> listed;
    for (lines.first(); !lines.eof(); lines.next())
        listed.push_back(lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat());
    // Every line of the window's list slaughtered: the summary has them all, in its order.
    std::vector<double> summarised;
    for (const auto& l : s.lines)
        summarised.push_back(l.id);
    EXPECT_EQ(summarised, listed);

    int compared = 0;
    for (const auto& line : s.lines) {
        for (QDate day = made.firstDay; day <= made.lastDay; day = day.addDays(1)) {
            report::ReportFilters filters;
            filters.idLinhaProducao = line.id;
            filters.dataAbate = day;
            sets.abrirRelatorio(filters);
            // The register's totals per chamber: (halves, rejected).
            std::map<double, std::pair<int, int>> totals;
            auto& openings = sets.cds_Relatorio;
            for (openings.first(); !openings.eof(); openings.next()) {
                sets.abrirItensETotais(filters);
                auto& t = sets.CDS_Total;
                auto& chamber = totals[openings.fieldByName(QStringLiteral("ID_CAMARA")).asFloat()];
                for (t.first(); !t.eof(); t.next()) {
                    const int n = t.fieldByName(QStringLiteral("QUANTIDADE")).asInteger();
                    chamber.first += n;
                    if (t.fieldByName(QStringLiteral("SITUACAO"))
                            .asString()
                            .contains(QStringLiteral("Reprovadas")))
                        chamber.second += n;
                }
            }
            std::map<double, std::pair<int, int>> summarisedDay;
            for (const auto& c : line.chambers)
                if (const auto* d = c.day(day))
                    summarisedDay[c.id] = {d->figures.halves, d->figures.notConforming};
            EXPECT_EQ(summarisedDay, totals)
                << line.description.toStdString() << " " << day.toString(Qt::ISODate).toStdString();
            compared += static_cast<int>(totals.size());
        }
    }
    EXPECT_GT(compared, 0);
}

} // namespace
