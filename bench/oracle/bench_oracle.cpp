// The data of one full report of a big demo day (every data set, opened per opening as the
// report opens them), through the embedded driver and through the Oracle driver over the
// ODPI-C test double, alternating, medians. The difference is what the Oracle driver layer
// (binds, defines, column descriptions, value conversion, fetch arrays) and the double's
// own copying add; it prints the statements and the server round trips of one report.
// Usage: bench_oracle [--repeat N] [work-folder]. Runs itself again with the double first
// in LD_LIBRARY_PATH when it was started without it.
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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace {

using Counter = std::uint64_t (*)();
using ConnectString = std::uint32_t (*)(const char*, char*, std::uint32_t);

template <typename F> F doubleFunction(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

struct Run {
    double ms = 0;
    std::uint64_t statements = 0;
    int halves = 0;
};

// One report's data through the module's session on the given server name.
Run reportData(const plantdb::DemoDatabase& demo, const QString& server, const QDate& day) {
    session::SessionSettings settings;
    settings.roleName = demo.roleName;
    settings.rolePassword = demo.rolePassword;
    session::TGlobal_Library library(settings);
    session::Global_Library = &library;
    const QString block =
        QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=1\n")
            .arg(server, demo.userName, demo.userPassword);
    host::applyConnectionBlock(library.DBXConnection,
                               host::ConnectionBlock::parse(block.toUtf8().constData()));
    library.DBXConnection.open();
    const std::uint64_t before = library.DBXConnection.statementsSent();

    Run run;
    QElapsedTimer clock;
    clock.start();
    report::RelatorioDataSets sets(library.DBXConnection);
    report::ReportFilters filters;
    sets.abrirLinhasProducao();
    filters.idLinhaProducao =
        sets.cds_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    filters.dataAbate = day;
    sets.abrirRelatorio(filters);
    for (sets.cds_Relatorio.first(); !sets.cds_Relatorio.eof(); sets.cds_Relatorio.next()) {
        sets.abrirLotes(filters);
        sets.abrirItensETotais(filters);
        run.halves += sets.cds_RelatorioItem.recordCount();
        report::PrepararLegendas(library.DBXConnection, sets, filters);
        sets.abrirLegenda();
    }
    sets.abrirLegendaAnomalias();
    run.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    run.statements = library.DBXConnection.statementsSent() - before;
    session::Global_Library = nullptr;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (!doubleFunction<ConnectString>("r10double_connectString")) {
        if (std::getenv("R10_BENCH_REEXEC")) {
            std::fprintf(stderr, "the ODPI-C test double did not load from %s\n",
                         R10_ODPI_DOUBLE_DIR);
            return 1;
        }
        const char* old = std::getenv("LD_LIBRARY_PATH");
        const std::string path =
            std::string(R10_ODPI_DOUBLE_DIR) + (old && *old ? std::string(":") + old : "");
        setenv("LD_LIBRARY_PATH", path.c_str(), 1);
        setenv("R10_BENCH_REEXEC", "1", 1);
        execv("/proc/self/exe", argv);
        std::perror("execv");
        return 1;
    }
    int repeat = 5;
    QTemporaryDir tmp;
    QString dir = tmp.path();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            dir = QString::fromLocal8Bit(argv[i]);
    }
    const QDate day = QDate::currentDate();
    auto options = plantdb::DemoOptions::bigDay();
    options.lastDay = day;
    const auto demo = plantdb::createDemoDatabase(dir + QStringLiteral("/big.db"), options, true);
    session::registerDrivers();

    const QByteArray file = demo.path.toUtf8();
    const auto connectString = doubleFunction<ConnectString>("r10double_connectString");
    QByteArray oracleName(static_cast<qsizetype>(connectString(file.constData(), nullptr, 0)),
                          '\0');
    connectString(file.constData(), oracleName.data(),
                  static_cast<std::uint32_t>(oracleName.size()));
    const QString viaOracle = QString::fromUtf8(oracleName.constData());
    const auto executions = doubleFunction<Counter>("r10double_executions");
    const auto fetchTrips = doubleFunction<Counter>("r10double_fetchTrips");
    const auto reset = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "r10double_resetCounts"));

    reportData(demo, demo.uri, day); // warm the file cache and the statement caches
    std::vector<double> embedded, oracle;
    Run last;
    std::uint64_t trips = 0, execs = 0;
    for (int i = 0; i < repeat; ++i) {
        embedded.push_back(reportData(demo, demo.uri, day).ms);
        reset();
        last = reportData(demo, viaOracle, day);
        oracle.push_back(last.ms);
        execs = executions();
        trips = fetchTrips();
    }
    const double e = median(embedded), o = median(oracle);
    std::printf("big demo day: %d half carcasses listed, %d runs each, medians\n", last.halves,
                repeat);
    std::printf("embedded driver:                 %9.1f ms\n", e);
    std::printf("Oracle driver over the double:   %9.1f ms  (+%.1f %%)\n", o, (o - e) / e * 100);
    std::printf("statements per report:           %9llu\n",
                static_cast<unsigned long long>(last.statements));
    std::printf("round trips per report:          %9llu  (%llu executions, %llu fetches; "
                "the session set-up's included)\n",
                static_cast<unsigned long long>(execs + trips),
                static_cast<unsigned long long>(execs), static_cast<unsigned long long>(trips));
    return 0;
}
