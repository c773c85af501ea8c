// The data of one full report of a big demo day (every data set, opened per opening as the
// report opens them), through the embedded driver and through the Oracle driver over the
// ODPI-C test double, alternating, medians. The difference is what the Oracle driver layer
// (binds, defines, column descriptions, value conversion, fetch arrays) and the double's
// own copying add. The driver layer's share is told apart: the time inside the double (the
// server stand-in) and the time inside the embedded driver (the same server work, on the
// embedded run) are measured, so the module's own work is the embedded run without its
// driver, and what remains of the Oracle run is the driver layer's. It prints the
// statements and the server round trips of one report.
// Usage: bench_oracle [--repeat N] [work-folder]. Runs itself again with the double first
// in LD_LIBRARY_PATH when it was started without it.
#include "host/ConnectionBlock.h"
#include "host/SessionSync.h"
#include "plantdb/PlantDatabase.h"
#include "plantdb/PlantDbDriver.h"
#include "platform/db/Driver.h"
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
    double serverMs = 0; // inside the embedded driver, or inside the double
    std::uint64_t statements = 0;
    int halves = 0;
};

// Time spent inside the embedded driver's calls, for the embedded runs.
std::int64_t embeddedNanos = 0;

class Timed {
public:
    Timed() { clock_.start(); }
    ~Timed() { embeddedNanos += clock_.nsecsElapsed(); }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    QElapsedTimer clock_;
};

class TimedCursor : public db::Cursor {
public:
    explicit TimedCursor(std::unique_ptr<db::Cursor> inner) : inner_(std::move(inner)) {}
    const std::vector<db::ColumnInfo>& columns() const override { return inner_->columns(); }
    bool fetch(std::vector<db::Value>& row) override {
        Timed t;
        return inner_->fetch(row);
    }

private:
    std::unique_ptr<db::Cursor> inner_;
};

class TimedConnection : public db::DriverConnection {
public:
    explicit TimedConnection(std::unique_ptr<db::DriverConnection> inner)
        : inner_(std::move(inner)) {}
    void execute(const QString& sql, const db::BoundParams& params) override {
        Timed t;
        inner_->execute(sql, params);
    }
    std::unique_ptr<db::Cursor> open(const QString& sql, const db::BoundParams& params) override {
        Timed t;
        return std::make_unique<TimedCursor>(inner_->open(sql, params));
    }
    void executeArray(const QString& sql, const std::vector<db::BoundParams>& rows,
                      const db::RowErrorHandler& onRowError) override {
        Timed t;
        inner_->executeArray(sql, rows, onRowError);
    }
    std::optional<db::DataVersion> dataVersion() override {
        Timed t;
        return inner_->dataVersion();
    }

private:
    std::unique_ptr<db::DriverConnection> inner_;
};

// The embedded driver, its calls timed; found before the plain one.
class TimedPlantDriver : public db::Driver {
public:
    bool accepts(const db::ConnectionParams& p) const override { return inner_.accepts(p); }
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams& p) override {
        Timed t;
        return std::make_unique<TimedConnection>(inner_.connect(p));
    }

private:
    plantdb::PlantDbDriver inner_;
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
    embeddedNanos = 0;
    const auto inside =
        reinterpret_cast<std::uint64_t (*)()>(dlsym(RTLD_DEFAULT, "r10double_nanosInside"));
    const std::uint64_t insideBefore = inside();
    const bool viaDouble = !server.startsWith(QLatin1String("file:"));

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
    run.serverMs = viaDouble ? static_cast<double>(inside() - insideBefore) / 1e6
                             : static_cast<double>(embeddedNanos) / 1e6;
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
    db::DriverRegistry::instance().add(std::make_shared<TimedPlantDriver>());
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
    std::vector<double> embedded, oracle, moduleOwn, driverLayer, driverShare;
    Run last;
    std::uint64_t trips = 0, execs = 0;
    for (int i = 0; i < repeat; ++i) {
        const Run plain = reportData(demo, demo.uri, day);
        embedded.push_back(plain.ms);
        reset();
        last = reportData(demo, viaOracle, day);
        oracle.push_back(last.ms);
        // The module's own work is the same on both runs; the rest of the Oracle run outside
        // the double is the driver layer's.
        const double own = plain.ms - plain.serverMs;
        const double layer = std::max(0.0, last.ms - last.serverMs - own);
        moduleOwn.push_back(own);
        driverLayer.push_back(layer);
        driverShare.push_back(layer / last.ms * 100);
        execs = executions();
        trips = fetchTrips();
    }
    const double e = median(embedded), o = median(oracle);
    std::printf("big demo day: %d half carcasses listed, %d runs each, medians\n", last.halves,
                repeat);
    std::printf("embedded driver:                 %9.1f ms\n", e);
    std::printf("Oracle driver over the double:   %9.1f ms  (+%.1f %%)\n", o, (o - e) / e * 100);
    std::printf("  the module's own work:         %9.1f ms\n", median(moduleOwn));
    std::printf("  Oracle driver layer:           %9.1f ms  (%.1f %% of the Oracle run's data "
                "time)\n",
                median(driverLayer), median(driverShare));
    std::printf("  the rest: the double (server stand-in and its copying)\n");
    std::printf("statements per report:           %9llu\n",
                static_cast<unsigned long long>(last.statements));
    std::printf("round trips per report:          %9llu  (%llu executions, %llu fetches; "
                "the session set-up's included)\n",
                static_cast<unsigned long long>(execs + trips),
                static_cast<unsigned long long>(execs), static_cast<unsigned long long>(trips));
    return 0;
}
