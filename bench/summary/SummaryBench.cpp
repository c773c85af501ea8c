// The chamber pH summary of a month beside the register of one day, on the same demo plant.
//
//   summary_bench [--halves N] [--days N] [--chambers N] [--repeat N] [--out DIR]
//       makes a demo plant with about N half carcasses a day (default 20,000) on N slaughter
//       days (default 26: the slaughter days of 30 calendar days, Sundays off) ending today,
//       then runs each scenario in its own process, taking turns, and prints the medians:
//         register  today's register through the report window into a PDF, as r10-batch
//                   writes it;
//         summary   the summary of the 30 days ending today (every line) into a PDF, as
//                   r10-batch --summary writes it.
//   summary_bench --mode register|summary --db URI --out DIR
//       one scenario (the accounts' passwords come in R10_BENCH_USER_PASSWORD and
//       R10_ROLE_PASSWORD); prints one result line.
#include "apps/r10-batch/BatchRenderer.h"
#include "apps/r10-batch/SummaryChoices.h"
#include "bench/common/BenchRunner.h"
#include "bench/common/FloorReport.h"
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/SessionSync.h"
#include "plantdb/PlantDatabase.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int kPeriodDays = 30;

db::Connection& connect(const QString& uri) {
    host::Module& module = host::Module::instance();
    module.load();
    db::Connection& connection = module.library().DBXConnection;
    const QString block = QStringLiteral("SERVER NAME=%1\nUSER NAME=DEMO\nPASSWORD=%2\n"
                                         "DEFAULT COMPANY=1\n")
                              .arg(uri, qEnvironmentVariable("R10_BENCH_USER_PASSWORD"));
    host::applyConnectionBlock(connection, host::ConnectionBlock::parse(block));
    connection.open();
    return connection;
}

int runScenario(const QString& mode, const QString& uri, const QString& out) {
    db::Connection& connection = connect(uri);
    const double cpuBefore = bench::cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    int pages = 0;
    long halves = 0;
    if (mode == QLatin1String("register")) {
        batch::ReportChoices choices;
        choices.slaughterDate = QDate::currentDate();
        pages = batch::renderToPdf(choices, out + QStringLiteral("/register.pdf")).pages;
    } else {
        summary::SummaryChoices choices;
        choices.period = {QDate::currentDate().addDays(1 - kPeriodDays), QDate::currentDate()};
        const auto r = batch::renderSummaryToPdf(choices, out + QStringLiteral("/summary.pdf"));
        pages = r.pages;
        halves = r.halves;
    }
    std::printf("%s %d %.3f %.3f %.1f %llu %ld\n", qPrintable(mode), pages,
                timer.nsecsElapsed() / 1e9, bench::cpuSeconds() - cpuBefore,
                bench::peakKb() / 1024.0,
                static_cast<unsigned long long>(connection.statementsSent()), halves);
    host::Module::instance().unload();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchCommandLine line(
        QStringLiteral("The chamber pH summary of a month beside the register of one day, on "
                       "the same demo plant (see the top of SummaryBench.cpp)."),
        {QStringLiteral("register"), QStringLiteral("summary")});
    line.parser().addOption({QStringLiteral("days"), QStringLiteral("Slaughter days."),
                             QStringLiteral("n"), QStringLiteral("26")});
    line.parse(app);
    const QString out = line.out();
    if (!line.mode().isEmpty())
        return runScenario(line.mode(), line.db(), out);

    plantdb::DemoOptions options = plantdb::DemoOptions::bigDay();
    options.animalsPerDay = line.halves() / 2;
    options.days = line.value(QStringLiteral("days")).toInt();
    options.chambers = line.chambers();
    options.lastDay = QDate::currentDate();
    QElapsedTimer timer;
    timer.start();
    const auto demo = plantdb::createDemoDatabase(out + QStringLiteral("/month.db"), options, true);
    std::printf("demo plant: %d animals a day on %d slaughter days up to %s in %d chambers, "
                "made in %.1f s\n\n",
                options.animalsPerDay, options.days,
                qPrintable(options.lastDay.toString(Qt::ISODate)), options.chambers,
                timer.nsecsElapsed() / 1e9);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("R10_BENCH_USER_PASSWORD"), demo.userPassword);
    env.insert(QStringLiteral("R10_ROLE_NAME"), demo.roleName);
    env.insert(QStringLiteral("R10_ROLE_PASSWORD"), demo.rolePassword);

    // The machine's speed drifts from minute to minute: the scenarios take turns and each
    // reports its median run.
    const bench::RunLines runs = bench::alternate(
        {QStringLiteral("register"), QStringLiteral("summary")}, line.repeat(),
        [&](const QString& m) {
            return QStringList{QStringLiteral("--mode"), m,  QStringLiteral("--db"), demo.uri,
                               QStringLiteral("--out"),  out};
        },
        env);
    std::map<QString, QStringList> median;
    for (const auto& [m, list] : runs) {
        median[m] = bench::medianLine(list, 2);
        std::printf("%s runs (s):", qPrintable(m));
        for (const QStringList& r : list)
            std::printf(" %s", qPrintable(r.value(2)));
        std::printf("\n");
    }
    const QStringList r = median[QStringLiteral("register")];
    const QStringList s = median[QStringLiteral("summary")];
    if (r.size() < 7 || s.size() < 7) {
        std::printf("a scenario failed:\n  register: %s\n  summary: %s\n", qPrintable(r.join(' ')),
                    qPrintable(s.join(' ')));
        return 1;
    }
    std::printf("\n%-9s %6s %8s %8s %9s %11s\n", "", "pages", "total s", "cpu s", "peak MB",
                "statements");
    for (const QStringList* x : {&r, &s})
        std::printf("%-9s %6s %8.2f %8.2f %9.1f %11s\n", qPrintable((*x)[0]), qPrintable((*x)[1]),
                    (*x)[2].toDouble(), (*x)[3].toDouble(), (*x)[4].toDouble(),
                    qPrintable((*x)[5]));
    std::printf("\nsummary: %s half carcasses over %d days (every line)\n", qPrintable(s[6]),
                kPeriodDays);
    std::printf("summary / register: wall %.2f, cpu %.2f (goal: under 3)\n",
                s[2].toDouble() / r[2].toDouble(), s[3].toDouble() / r[3].toDouble());
    return 0;
}
