// The big demo day written as a workbook and as the register's PDF, the way r10-batch writes
// them (--xlsx FILE, --out FILE): each scenario is the whole run, from the window's view
// (list staging, main data set) to the file on disk.
//
//   export_bench [--halves N] [--chambers N] [--repeat N] [--out DIR]
//       makes a demo plant with about N half carcasses on one day (default 20,000), then runs
//       the scenarios in turns, each in its own process, and prints the medians:
//         pdf   the register into a PDF (band queries, legend staging, layout, PDF);
//         xlsx  the same selection into an .xlsx (the same data sets, no layout);
//         csv   the readings into a CSV.
//   export_bench --mode pdf|xlsx|csv --db URI --out DIR
//       one scenario (the accounts' passwords come in R10_BENCH_USER_PASSWORD and
//       R10_ROLE_PASSWORD); prints one result line.
#include "apps/r10-batch/BatchRenderer.h"
#include "bench/common/BigDay.h"
#include "bench/common/FloorReport.h"
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/SessionSync.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

void connect(const QString& uri) {
    host::Module& module = host::Module::instance();
    module.load();
    db::Connection& connection = module.library().DBXConnection;
    const QString block = QStringLiteral("SERVER NAME=%1\nUSER NAME=DEMO\nPASSWORD=%2\n"
                                         "DEFAULT COMPANY=1\n")
                              .arg(uri, qEnvironmentVariable("R10_BENCH_USER_PASSWORD"));
    host::applyConnectionBlock(connection, host::ConnectionBlock::parse(block));
    connection.open();
}

int runOne(const QString& mode, const QString& uri, const QString& out) {
    connect(uri);
    batch::ExportChoices files;
    const QString file = out + QStringLiteral("/big.") + mode;
    if (mode == QLatin1String("pdf"))
        files.pdf = file;
    else if (mode == QLatin1String("xlsx"))
        files.xlsx = file;
    else
        files.csv = file;
    batch::ReportChoices choices;
    choices.slaughterDate = QDate::currentDate();
    const double cpuBefore = bench::cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const batch::RenderResult r = batch::render(choices, files);
    const double wall = timer.nsecsElapsed() / 1e9;
    std::printf("%s %.3f %.3f %.1f %d %d %d %lld\n", qPrintable(mode), wall,
                bench::cpuSeconds() - cpuBefore, bench::peakKb() / 1024.0, r.openings, r.pages,
                r.readings, static_cast<long long>(QFileInfo(file).size()));
    host::Module::instance().unload();
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("mode"), QStringLiteral("One scenario (pdf, xlsx, csv)."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("Plant database URI (with --mode)."),
                      QStringLiteral("uri")});
    parser.addOption({QStringLiteral("halves"), QStringLiteral("Half carcasses on the day."),
                      QStringLiteral("n"), QStringLiteral("20000")});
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
    if (!mode.isEmpty()) {
        if (mode != QLatin1String("pdf") && mode != QLatin1String("xlsx") &&
            mode != QLatin1String("csv")) {
            std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
            return 2;
        }
        return runOne(mode, parser.value(QStringLiteral("db")), out);
    }

    const bench::BigDay demo =
        bench::makeBigDay(out, parser.value(QStringLiteral("halves")).toInt(),
                          parser.value(QStringLiteral("chambers")).toInt());
    // The machine's speed drifts from minute to minute: the scenarios take turns and each
    // reports its median run.
    const int repeat = std::max(1, parser.value(QStringLiteral("repeat")).toInt());
    const QStringList modes{QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("csv")};
    std::map<QString, std::vector<double>> wall, cpu;
    std::map<QString, QStringList> last;
    for (int i = 0; i < repeat; ++i) {
        for (const QString& m : modes) {
            QProcess p;
            p.setProcessEnvironment(demo.env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--mode"), m, QStringLiteral("--db"), demo.uri,
                     QStringLiteral("--out"), out});
            p.waitForFinished(-1);
            const QStringList r =
                QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            if (r.size() < 8 || p.exitCode() != 0) {
                std::printf("%s failed: %s\n", qPrintable(m), qPrintable(r.join(' ')));
                return 1;
            }
            wall[m].push_back(r[1].toDouble());
            cpu[m].push_back(r[2].toDouble());
            last[m] = r;
        }
    }
    std::printf("Medians of %d alternating runs; wall-clock times swing with the machine's "
                "load, CPU seconds are steadier.\n\n",
                repeat);
    std::printf("%-5s %8s %8s %9s %9s %7s %9s %10s\n", "", "total s", "cpu s", "peak MB",
                "openings", "pages", "readings", "file KB");
    for (const QString& m : modes) {
        const QStringList& r = last[m];
        std::printf("%-5s %8.2f %8.2f %9s %9s %7s %9s %10.0f\n", qPrintable(m), median(wall[m]),
                    median(cpu[m]), qPrintable(r[3]), qPrintable(r[4]), qPrintable(r[5]),
                    qPrintable(r[6]), r[7].toDouble() / 1024.0);
    }
    const double pdf = median(wall[QStringLiteral("pdf")]);
    const double xlsx = median(wall[QStringLiteral("xlsx")]);
    std::printf("\nxlsx / pdf: wall %.2f, cpu %.2f (goal: below 1)\n", xlsx / pdf,
                median(cpu[QStringLiteral("xlsx")]) / median(cpu[QStringLiteral("pdf")]));
    return 0;
}
