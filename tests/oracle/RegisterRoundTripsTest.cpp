// The register's data of a day bigger than one prefetch, read through the Oracle driver on
// a session that has run none of the report's queries yet: the report counts the day's
// halves before it reads them, so every query comes whole with its execution.
#include "plantdb/DemoData.h"
#include "report/LegendStaging.h"
#include "report/RelatorioDataSets.h"
#include "tests/oracle/DoubleHandle.h"
#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

TEST(RegisterRoundTrips, AFreshSessionReadsABigDayWithoutAFetchOfItsOwn) {
    const QDate day(2026, 12, 15);
    SessionFixture f;
    plantdb::DemoOptions demo;
    demo.lastDay = day;
    demo.days = 1;
    demo.animalsPerDay = 1100; // each chamber's readings and the anomaly list over 1,000 rows
    demo.chambers = 2;
    plantdb::generateDemoData(f.plant.db().handle(), demo, kUser);
    f.sync(f.block(QStringLiteral("1")));

    report::RelatorioDataSets sets(f.connection());
    sets.abrirLinhasProducao();
    report::ReportFilters filters;
    filters.idLinhaProducao =
        sets.cds_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    filters.dataAbate = day;

    const auto& odpi = oracletest::OdpiDouble::get();
    odpi.resetCounts();
    sets.abrirRelatorio(filters);
    ASSERT_EQ(sets.cds_Relatorio.recordCount(), 2);
    int readings = 0;
    int largestChamber = 0;
    for (sets.cds_Relatorio.first(); !sets.cds_Relatorio.eof(); sets.cds_Relatorio.next()) {
        sets.abrirItensETotais(filters);
        readings += sets.cds_RelatorioItem.recordCount();
        largestChamber = std::max(largestChamber, sets.cds_RelatorioItem.recordCount());
        report::PrepararLegendas(f.connection(), sets, filters);
        sets.abrirLegenda();
    }
    // Without the count, the first chamber's readings and the anomaly list would each
    // have needed more rows than the first execution of a text brings.
    ASSERT_GT(largestChamber, 1000);
    ASSERT_EQ(sets.Q_Anomalias.recordCount(), readings);
    EXPECT_EQ(odpi.fetchTrips(), 0u);
}

} // namespace
