// The Oracle path on a big demo day, through the ODPI-C test double.
//
//   bench_oracle [--halves N] [--chambers N] [--repeat N] [--out DIR] [--trips MS,MS,...]
//                [--trace]
//       makes a demo plant with about N half carcasses on one day (default 20,000), then
//       prints two tables, each from medians of alternating runs:
//         driver layer  one full report's data (every data set, opened per opening as the
//                       report opens them, as one user action), through the embedded driver
//                       and through the Oracle driver over the double, taking turns: the
//                       difference is what the Oracle driver layer (binds, defines, column
//                       descriptions, value conversion, fetch arrays) and the double's own
//                       copying add, told apart: the time inside the double (the server
//                       stand-in) and inside the embedded driver (the same server work on
//                       the embedded run) are measured, so the module's own work is the
//                       embedded run without its driver, and what remains of the Oracle run
//                       is the driver layer's. Both sides run the same statements; the legend's
//                       re-reads per chamber, which only a session that cannot tell its
//                       data version makes outside one action, are timed apart.
//         network       the preview (preview_bench beside this program) over the double
//                       with each round-trip time (default 0, 1, 5, 20 and 50 ms): page 1
//                       on screen after the click and the whole register, with the
//                       statements and server round trips of each.
//       --trace lists the statements of one report's data with the round trips each took.
// Runs itself again with the double first in LD_LIBRARY_PATH when started without it.
#include "bench/common/BenchRunner.h"
#include "bench/common/BigDay.h"
#include "host/ConnectionBlock.h"
#include "host/SessionSync.h"
#include "plantdb/PlantDbDriver.h"
#include "platform/db/Driver.h"
#include "platform/db/UserAction.h"
#include "report/LegendStaging.h"
#include "report/RelatorioDataSets.h"
#include "session/Drivers.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

using Counter = std::uint64_t (*)();
using ConnectString = std::uint32_t (*)(const char*, char*, std::uint32_t);

template <typename F> F doubleFunction(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

struct Double {
    Counter executions = doubleFunction<Counter>("r10double_executions");
    Counter fetchTrips = doubleFunction<Counter>("r10double_fetchTrips");
    Counter roundTrips = doubleFunction<Counter>("r10double_roundTrips");
    Counter nanosInside = doubleFunction<Counter>("r10double_nanosInside");
    void (*reset)() = doubleFunction<void (*)()>("r10double_resetCounts");
};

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

enum class Legend { OncePerAction, EveryChamber };

// One report's data through the module's session on the given server name.
Run reportData(const QString& server, const QDate& day, Legend legend, bool trace = false) {
    session::SessionSettings settings;
    settings.roleName = qEnvironmentVariable("R10_ROLE_NAME");
    settings.rolePassword = qEnvironmentVariable("R10_ROLE_PASSWORD");
    session::TGlobal_Library library(settings);
    session::Global_Library = &library;
    const QString block =
        QStringLiteral("SERVER NAME=%1\nUSER NAME=DEMO\nPASSWORD=%2\nDEFAULT COMPANY=1\n")
            .arg(server, qEnvironmentVariable("R10_BENCH_USER_PASSWORD"));
    db::Connection& connection = library.DBXConnection;
    host::applyConnectionBlock(connection, host::ConnectionBlock::parse(block));
    connection.open();
    const std::uint64_t before = connection.statementsSent();
    const Double odpi;
    embeddedNanos = 0;
    const std::uint64_t insideBefore = odpi.nanosInside();
    const bool viaDouble = !server.startsWith(QLatin1String("file:"));
    QString lastSql;
    std::uint64_t lastTrips = 0;
    const auto traceLine = [&] {
        if (!lastSql.isEmpty())
            std::printf("  %3llu  %s\n",
                        static_cast<unsigned long long>(odpi.roundTrips() - lastTrips),
                        qPrintable(lastSql.simplified().left(100)));
        lastTrips = odpi.roundTrips();
    };
    if (trace && odpi.roundTrips) {
        std::printf("trips  statement\n");
        lastTrips = odpi.roundTrips();
        connection.onStatement = [&](const QString& sql) {
            traceLine();
            lastSql = sql;
        };
    }

    Run run;
    QElapsedTimer clock;
    clock.start();
    {
        // The view is one user action; without one, every chamber's legend is read again on
        // a session that cannot tell whether anything changed since.
        std::optional<db::UserAction> action;
        if (legend == Legend::OncePerAction)
            action.emplace();
        report::RelatorioDataSets sets(connection);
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
            report::PrepararLegendas(connection, sets, filters);
            sets.abrirLegenda();
        }
        sets.abrirLegendaAnomalias();
    }
    run.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    run.serverMs = viaDouble ? static_cast<double>(odpi.nanosInside() - insideBefore) / 1e6
                             : static_cast<double>(embeddedNanos) / 1e6;
    run.statements = connection.statementsSent() - before;
    if (trace && odpi.roundTrips) {
        traceLine();
        connection.onStatement = nullptr;
    }
    session::Global_Library = nullptr;
    return run;
}

// The driver layer on the same statements, and the legend's re-reads apart.
void driverLayer(const QString& embedded, const QString& viaOracle, int repeat) {
    const QDate day = QDate::currentDate();
    const Double odpi;
    reportData(embedded, day, Legend::OncePerAction); // warm the file and statement caches
    std::vector<double> e, o, eAll, oAll, moduleOwn, layer, share;
    Run lastE, last, lastAll, lastEAll;
    std::uint64_t execs = 0, fetches = 0, trips = 0;
    for (int i = 0; i < repeat; ++i) {
        lastE = reportData(embedded, day, Legend::OncePerAction);
        e.push_back(lastE.ms);
        odpi.reset();
        last = reportData(viaOracle, day, Legend::OncePerAction);
        o.push_back(last.ms);
        // The module's own work is the same on both runs; the rest of the Oracle run outside
        // the double is the driver layer's.
        const double own = lastE.ms - lastE.serverMs;
        moduleOwn.push_back(own);
        layer.push_back(std::max(0.0, last.ms - last.serverMs - own));
        share.push_back(layer.back() / last.ms * 100);
        execs = odpi.executions();
        fetches = odpi.fetchTrips();
        trips = odpi.roundTrips();
        lastAll = reportData(viaOracle, day, Legend::EveryChamber);
        oAll.push_back(lastAll.ms);
        lastEAll = reportData(embedded, day, Legend::EveryChamber);
        eAll.push_back(lastEAll.ms);
    }
    const double em = bench::median(e), om = bench::median(o);
    std::printf("driver layer: %d half carcasses listed, %d alternating runs each, medians\n",
                last.halves, repeat);
    std::printf("  embedded driver                 %9.1f ms\n", em);
    std::printf("  Oracle driver over the double   %9.1f ms  (%+.1f %%)\n", om,
                (om - em) / em * 100);
    std::printf("    the module's own work         %9.1f ms\n", bench::median(moduleOwn));
    std::printf("    Oracle driver layer           %9.1f ms  (%.1f %% of the Oracle run's data "
                "time)\n",
                bench::median(layer), bench::median(share));
    std::printf("    the rest: the double (server stand-in and its copying)\n");
    std::printf("  statements per report           %9llu  (embedded %llu)\n",
                static_cast<unsigned long long>(last.statements),
                static_cast<unsigned long long>(lastE.statements));
    std::printf("  round trips per report          %9llu  (%llu executions, %llu fetches, the "
                "rest the log-on and log-off)\n",
                static_cast<unsigned long long>(trips), static_cast<unsigned long long>(execs),
                static_cast<unsigned long long>(fetches));
    std::printf("  the legend's re-reads, outside one action (every chamber's legend read again "
                "where the driver cannot tell nothing changed):\n");
    std::printf("    embedded %.1f ms, %llu statements; Oracle %.1f ms, %llu statements "
                "(%+.1f ms for the re-reads)\n",
                bench::median(eAll), static_cast<unsigned long long>(lastEAll.statements),
                bench::median(oAll), static_cast<unsigned long long>(lastAll.statements),
                bench::median(oAll) - om);
}

// The preview over the double, with a round-trip time per run.
int network(const bench::BigDay& day, const QString& viaOracle, const QList<int>& tripMs,
            int repeat) {
    const QString preview =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../preview/preview_bench");
    if (!QFileInfo(preview).isExecutable()) {
        std::printf("no preview_bench at %s\n", qPrintable(preview));
        return 1;
    }
    std::map<int, std::vector<QStringList>> runs;
    for (int i = 0; i < repeat; ++i)
        for (int ms : tripMs) {
            QProcessEnvironment env = day.env;
            env.insert(QStringLiteral("R10_DOUBLE_ROUND_TRIP_MS"), QString::number(ms));
            const QStringList line =
                bench::runChild(preview,
                                {QStringLiteral("--mode"), QStringLiteral("view"),
                                 QStringLiteral("--db"), viaOracle},
                                env);
            if (line.size() < 13) {
                std::printf("the preview at %d ms a trip failed: %s\n", ms,
                            qPrintable(line.join(QLatin1Char(' '))));
                return 1;
            }
            runs[ms].push_back(line);
        }
    std::printf("\nnetwork: the preview over the double, medians of %d alternating runs "
                "(wall clock, ms)\n",
                repeat);
    std::printf("%10s %11s %6s %6s %10s %6s %6s %7s\n", "trip ms", "page 1", "stmts", "trips",
                "register", "stmts", "trips", "x 0 ms");
    double atZero = -1;
    for (int ms : tripMs) {
        const auto& r = runs[ms];
        const double first = bench::median(bench::column(r, 1));
        const double all = bench::median(bench::column(r, 4));
        if (ms == 0)
            atZero = all;
        std::printf("%10d %11.1f %6.0f %6.0f %10.1f %6.0f %6.0f", ms, first,
                    bench::median(bench::column(r, 9)), bench::median(bench::column(r, 10)), all,
                    bench::median(bench::column(r, 11)), bench::median(bench::column(r, 12)));
        if (atZero > 0)
            std::printf(" %7.2f", all / atZero);
        std::printf("\n");
    }
    std::printf("(round trips from the click; the session was opened before it)\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchCommandLine line(
        QStringLiteral("The Oracle path on a big demo day through the ODPI-C test double: the "
                       "driver layer beside the embedded driver, and the preview with each "
                       "round-trip time (see the top of bench_oracle.cpp)."),
        {});
    line.parser().addOption({QStringLiteral("trips"),
                             QStringLiteral("Round-trip times to run the preview with (ms)."),
                             QStringLiteral("ms,ms,..."), QStringLiteral("0,1,5,20,50")});
    line.parser().addOption(
        {QStringLiteral("trace"),
         QStringLiteral("List one report's statements with the round trips each took.")});
    line.parse(app);
    QList<int> tripMs;
    for (const QString& t : line.value(QStringLiteral("trips")).split(QLatin1Char(','))) {
        bool ok = false;
        tripMs.push_back(t.trimmed().toInt(&ok));
        if (!ok || tripMs.back() < 0) {
            std::fprintf(stderr, "bad round-trip time %s\n", qPrintable(t));
            return 2;
        }
    }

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
    const bench::BigDay day = bench::makeBigDay(line.out(), line.halves(), line.chambers());
    // This process reads the accounts' passwords as its children do.
    for (const char* name : {"R10_BENCH_USER_PASSWORD", "R10_ROLE_NAME", "R10_ROLE_PASSWORD"})
        qputenv(name, day.env.value(QString::fromLatin1(name)).toUtf8());
    db::DriverRegistry::instance().add(std::make_shared<TimedPlantDriver>());
    session::registerDrivers();

    const QByteArray file =
        QFileInfo(line.out() + QStringLiteral("/big.db")).absoluteFilePath().toUtf8();
    const auto connectString = doubleFunction<ConnectString>("r10double_connectString");
    QByteArray oracleName(static_cast<qsizetype>(connectString(file.constData(), nullptr, 0)),
                          '\0');
    connectString(file.constData(), oracleName.data(),
                  static_cast<std::uint32_t>(oracleName.size()));
    const QString viaOracle = QString::fromUtf8(oracleName.constData());

    if (line.isSet(QStringLiteral("trace"))) {
        reportData(viaOracle, QDate::currentDate(), Legend::OncePerAction, true);
        return 0;
    }
    driverLayer(day.uri, viaOracle, line.repeat());
    return network(day, viaOracle, tripMs, line.repeat());
}
