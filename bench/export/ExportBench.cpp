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
#include "bench/common/BenchRunner.h"
#include "bench/common/BigDay.h"
#include "bench/common/FloorReport.h"
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/SessionSync.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchCommandLine line(
        QStringLiteral("The big demo day written as a workbook and as the register's PDF, the "
                       "way r10-batch writes them (see the top of ExportBench.cpp)."),
        {QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("csv")});
    line.parse(app);
    const QString out = line.out();
    if (!line.mode().isEmpty())
        return runOne(line.mode(), line.db(), out);

    const bench::BigDay demo = bench::makeBigDay(out, line.halves(), line.chambers());
    // The machine's speed drifts from minute to minute: the scenarios take turns and each
    // reports its median run.
    const int repeat = line.repeat();
    const QStringList modes{QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("csv")};
    const bench::RunLines lines = bench::alternate(
        modes, repeat,
        [&](const QString& m) {
            return QStringList{QStringLiteral("--mode"), m,  QStringLiteral("--db"), demo.uri,
                               QStringLiteral("--out"),  out};
        },
        demo.env);
    std::map<QString, std::vector<double>> wall, cpu;
    std::map<QString, QStringList> last;
    for (const auto& [m, list] : lines)
        for (const QStringList& r : list) {
            if (r.size() < 8) {
                std::printf("%s failed: %s\n", qPrintable(m), qPrintable(r.join(' ')));
                return 1;
            }
            wall[m].push_back(r[1].toDouble());
            cpu[m].push_back(r[2].toDouble());
            last[m] = r;
        }
    std::printf("Medians of %d alternating runs; wall-clock times swing with the machine's "
                "load, CPU seconds are steadier.\n\n",
                repeat);
    std::printf("%-5s %8s %8s %9s %9s %7s %9s %10s\n", "", "total s", "cpu s", "peak MB",
                "openings", "pages", "readings", "file KB");
    for (const QString& m : modes) {
        const QStringList& r = last[m];
        std::printf("%-5s %8.2f %8.2f %9s %9s %7s %9s %10.0f\n", qPrintable(m),
                    bench::median(wall[m]), bench::median(cpu[m]), qPrintable(r[3]),
                    qPrintable(r[4]), qPrintable(r[5]), qPrintable(r[6]), r[7].toDouble() / 1024.0);
    }
    const double pdf = bench::median(wall[QStringLiteral("pdf")]);
    const double xlsx = bench::median(wall[QStringLiteral("xlsx")]);
    std::printf("\nxlsx / pdf: wall %.2f, cpu %.2f (goal: below 1)\n", xlsx / pdf,
                bench::median(cpu[QStringLiteral("xlsx")]) /
                    bench::median(cpu[QStringLiteral("pdf")]));
    return 0;
}
