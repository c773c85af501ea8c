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
#include "bench/common/FloorReport.h"
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/SessionSync.h"
#include "plantdb/PlantDatabase.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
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
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("mode"), QStringLiteral("One scenario (register, summary)."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("Plant database URI (with --mode)."),
                      QStringLiteral("uri")});
    parser.addOption({QStringLiteral("halves"), QStringLiteral("Half carcasses a day."),
                      QStringLiteral("n"), QStringLiteral("20000")});
    parser.addOption({QStringLiteral("days"), QStringLiteral("Slaughter days."),
                      QStringLiteral("n"), QStringLiteral("26")});
    parser.addOption({QStringLiteral("chambers"), QStringLiteral("Chilling chambers."),
                      QStringLiteral("n"), QStringLiteral("14")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Folder for the files."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("repeat"),
                      QStringLiteral("Runs of each scenario, taking turns; the median is shown."),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.process(app);
    QTemporaryDir temp;
    const QString out =
        parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out")) : temp.path();
    QDir().mkpath(out);
    const QString mode = parser.value(QStringLiteral("mode"));
    if (mode == QLatin1String("register") || mode == QLatin1String("summary"))
        return runScenario(mode, parser.value(QStringLiteral("db")), out);
    if (!mode.isEmpty()) {
        std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
        return 2;
    }

    plantdb::DemoOptions options = plantdb::DemoOptions::bigDay();
    options.animalsPerDay = parser.value(QStringLiteral("halves")).toInt() / 2;
    options.days = parser.value(QStringLiteral("days")).toInt();
    options.chambers = parser.value(QStringLiteral("chambers")).toInt();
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
    const int repeat = std::max(1, parser.value(QStringLiteral("repeat")).toInt());
    std::map<QString, std::vector<QStringList>> runs;
    for (int i = 0; i < repeat; ++i)
        for (const char* m : {"register", "summary"}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--mode"), QString::fromLatin1(m), QStringLiteral("--db"),
                     demo.uri, QStringLiteral("--out"), out});
            p.waitForFinished(-1);
            runs[QString::fromLatin1(m)].push_back(
                QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' ')));
        }
    std::map<QString, QStringList> median;
    for (auto& [m, list] : runs) {
        std::sort(list.begin(), list.end(), [](const QStringList& a, const QStringList& b) {
            return a.value(2).toDouble() < b.value(2).toDouble();
        });
        median[m] = list[list.size() / 2];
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
