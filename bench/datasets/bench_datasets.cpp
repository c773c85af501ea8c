// Times every data set of the report on a big slaughter day of the demo plant, opened the
// way one full report opens them (per opening and per chamber group), through the module's
// session on the embedded database. Usage: bench_datasets [work-folder]
#include "host/ConnectionBlock.h"
#include "host/SessionSync.h"
#include "plantdb/PlantDatabase.h"
#include "report/LegendStaging.h"
#include "report/RelatorioDataSets.h"
#include "session/Drivers.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>

int main(int argc, char** argv) {
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QDate day = QDate::currentDate();
    auto options = plantdb::DemoOptions::bigDay();
    options.lastDay = day;
    QElapsedTimer clock;
    clock.start();
    const auto demo = plantdb::createDemoDatabase(dir + QStringLiteral("/big.db"), options, true);
    std::printf("generate big day: %lld ms\n", static_cast<long long>(clock.elapsed()));

    session::registerDrivers();
    session::SessionSettings settings;
    settings.roleName = demo.roleName;
    settings.rolePassword = demo.rolePassword;
    session::TGlobal_Library library(settings);
    session::Global_Library = &library;
    const QString block =
        QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=1\n")
            .arg(demo.uri, demo.userName, demo.userPassword);
    host::applyConnectionBlock(library.DBXConnection, host::ConnectionBlock::parse(block));
    library.DBXConnection.open();

    report::RelatorioDataSets sets(library.DBXConnection);
    std::map<std::string, std::pair<qint64, int>> totals; // name -> (ns, times)
    auto timed = [&](const char* name, const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        auto& slot = totals[name];
        slot.first += t.nsecsElapsed();
        slot.second += 1;
    };
    report::ReportFilters filters;
    timed("cds_LinhaProducao", [&] { sets.abrirLinhasProducao(); });
    filters.idLinhaProducao =
        sets.cds_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    filters.dataAbate = day;
    clock.restart();
    timed("cds_Relatorio", [&] { sets.abrirRelatorio(filters); });
    int halves = 0;
    for (sets.cds_Relatorio.first(); !sets.cds_Relatorio.eof(); sets.cds_Relatorio.next()) {
        timed("cds_lotes", [&] { sets.abrirLotes(filters); });
        timed("cds_RelatorioItem+CDS_Total", [&] { sets.abrirItensETotais(filters); });
        halves += sets.cds_RelatorioItem.recordCount();
        timed("Q_Anomalias (inside PrepararLegendas)", [&] { sets.abrirAnomalias(filters); });
        timed("PrepararLegendas",
              [&] { report::PrepararLegendas(library.DBXConnection, sets, filters); });
        timed("CDS_Legenda", [&] { sets.abrirLegenda(); });
    }
    timed("cdsLegendaAnomalias", [&] { sets.abrirLegendaAnomalias(); });
    const qint64 all = clock.elapsed();
    std::printf("%d openings, %d half carcasses listed\n", sets.cds_Relatorio.recordCount(),
                halves);
    for (const auto& [name, v] : totals)
        std::printf("%-30s %3d x  total %8.1f ms  mean %7.1f ms\n", name.c_str(), v.second,
                    v.first / 1e6, v.first / 1e6 / v.second);
    std::printf("one full report's data: %lld ms\n", static_cast<long long>(all));
    session::Global_Library = nullptr;
    return 0;
}
