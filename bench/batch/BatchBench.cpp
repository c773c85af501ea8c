// The batch renderer end to end on a big demo slaughter day, beside the floor program on the
// same rows in the same run.
//
//   batch_bench [--halves N] [--chambers N] [--repeat N] [--out DIR]
//       makes a demo plant with about N half carcasses on one day (default 20,000), then runs
//       each scenario in its own process and prints the table:
//         batch  the register through the report window into a PDF (queries, legend
//                staging, layout, PDF), as r10-batch does it;
//         floor  the readings of the same openings read with the report's own readings
//                query and drawn as fixed cells straight into a PDF.
//   batch_bench --sizes N,N,... [--preview] [--chambers N] [--repeat N] [--out DIR]
//       the size sweep: for each N, a demo plant of about N half carcasses, then the batch
//       (and with --preview the preview, through preview_bench beside this program) in its
//       own process, the sizes taking turns when repeated; prints per size the medians of
//       pages, seconds, ms per page and peak MB (with --preview also what the day's packed
//       pages take), to show how time per page and memory grow with the day.
//   batch_bench --mode batch|floor --db URI --out DIR
//       one scenario (the accounts' passwords come in R10_BENCH_USER_PASSWORD and
//       R10_ROLE_PASSWORD); prints one result line.
#include "apps/r10-batch/BatchRenderer.h"
#include "bench/common/BenchRunner.h"
#include "bench/common/BigDay.h"
#include "bench/common/FloorReport.h"
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/SessionSync.h"
#include "plantdb/PlantDatabase.h"
#include "report/LegendStaging.h"
#include "report/RelatorioDataSets.h"
#include "session/DatabaseRoutines.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

struct Counts {
    std::uint64_t total = 0;
    std::uint64_t stagingInserts = 0; // legend rows (keys 5 and 6)
    std::uint64_t deletes = 0;
    std::uint64_t queries = 0;
};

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

int runBatch(const QString& uri, const QString& out) {
    db::Connection& connection = connect(uri);
    Counts counts;
    QElapsedTimer timer;
    // A legend staging is two deletions, the anomaly query and one array insert; it runs
    // until the next statement (the legend's own query). The window's list staging before
    // the report starts with three deletions and is not counted.
    qint64 stagingStart = -1, stagingNs = 0;
    int deletesInRow = 0, stagingArrays = 0;
    connection.onStatement = [&](const QString& sql) {
        ++counts.total;
        const QString head = sql.trimmed().left(40).toUpper();
        const bool insert = head.startsWith(QLatin1String("INSERT INTO ZERIM.CLAUSULA_IN"));
        const bool del = head.startsWith(QLatin1String("DELETE"));
        if (insert)
            ++counts.stagingInserts;
        else if (del)
            ++counts.deletes;
        else if (!head.startsWith(QLatin1String("INSERT")))
            ++counts.queries;

        if (del) {
            if (deletesInRow++ == 0) {
                stagingStart = timer.nsecsElapsed();
                stagingArrays = 0;
            }
            return;
        }
        const bool anomalyQuery = deletesInRow == 2 && !insert;
        deletesInRow = 0;
        if (stagingStart < 0 || anomalyQuery)
            return;
        if (insert && ++stagingArrays <= 1)
            return;
        if (stagingArrays == 1)
            stagingNs += timer.nsecsElapsed() - stagingStart;
        stagingStart = -1;
    };
    const long peakBefore = bench::peakKb();
    const double cpuBefore = bench::cpuSeconds();
    qint64 writingStart = -1;
    timer.start();
    batch::ReportChoices choices;
    choices.slaughterDate = QDate::currentDate();
    const batch::RenderResult r =
        batch::renderToPdf(choices, out + QStringLiteral("/batch.pdf"), [&](const QString& status) {
            if (writingStart < 0 && status.startsWith(QLatin1String("Gravando")))
                writingStart = timer.nsecsElapsed();
        });
    const double wall = timer.nsecsElapsed() / 1e9;
    const double cpu = bench::cpuSeconds() - cpuBefore;
    const double writing = writingStart < 0 ? 0 : wall - writingStart / 1e9;
    connection.onStatement = nullptr;

    // One legend staging on its own, for its share of the time.
    report::RelatorioDataSets sets(connection);
    sets.abrirLinhasProducao();
    report::ReportFilters filters;
    filters.idLinhaProducao =
        sets.cds_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    filters.dataAbate = choices.slaughterDate.value();
    // With the keys cleared the step reads and writes everything again, as for the first
    // chamber of a report.
    session::LimparClausulaIn(5);
    session::LimparClausulaIn(6);
    timer.restart();
    report::PrepararLegendas(connection, sets, filters);
    const double staging = timer.nsecsElapsed() / 1e9;

    std::printf("batch %d %.3f %.3f %.1f %.1f %llu %llu %llu %llu %d %.3f %.3f %.3f\n", r.pages,
                wall, cpu, bench::peakKb() / 1024.0, peakBefore / 1024.0,
                static_cast<unsigned long long>(counts.total),
                static_cast<unsigned long long>(counts.stagingInserts),
                static_cast<unsigned long long>(counts.deletes),
                static_cast<unsigned long long>(counts.queries), r.openings, staging,
                stagingNs / 1e9, writing);
    host::Module::instance().unload();
    return 0;
}

int runFloor(const QString& uri, const QString& out) {
    db::Connection& connection = connect(uri);
    const long peakBefore = bench::peakKb();
    const double cpuBefore = bench::cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    report::RelatorioDataSets sets(connection);
    sets.abrirLinhasProducao();
    report::ReportFilters filters;
    filters.idLinhaProducao =
        sets.cds_LinhaProducao.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    filters.dataAbate = QDate::currentDate();
    sets.abrirRelatorio(filters);
    std::vector<std::vector<QVariant>> rows;
    const char* fields[] = {"LOTE",       "SEQUENCIAL", "BANDA",  "PROCEDENCIA",
                            "NUMERO_DIA", "VALOR_PH",   "STATUS", "ANOMALIAS"};
    for (sets.cds_Relatorio.first(); !sets.cds_Relatorio.eof(); sets.cds_Relatorio.next()) {
        sets.abrirItensETotais(filters);
        auto& items = sets.cds_RelatorioItem;
        for (items.first(); !items.eof(); items.next()) {
            std::vector<QVariant> row;
            for (const char* f : fields) {
                const auto field = items.fieldByName(QString::fromLatin1(f));
                row.push_back(std::string_view(f) == "VALOR_PH" ? QVariant(field.asFloat())
                                                                : QVariant(field.asString()));
            }
            rows.push_back(std::move(row));
        }
    }
    const double read = timer.nsecsElapsed() / 1e9;
    const bench::FloorResult f = bench::runFloor(rows, true, out);
    const double wall = timer.nsecsElapsed() / 1e9;
    std::printf("floor %d %.3f %.3f %.1f %.1f %llu %zu %.3f\n", f.pages, wall,
                bench::cpuSeconds() - cpuBefore, bench::peakKb() / 1024.0, peakBefore / 1024.0,
                static_cast<unsigned long long>(connection.statementsSent()), rows.size(), read);
    host::Module::instance().unload();
    return 0;
}

using bench::median;
using bench::runChild;

// The size sweep: each size's plant is made once; the runs take turns over the sizes so a
// slow minute of the machine spreads over all of them.
int runSweep(const QList<int>& sizes, int chambers, int repeat, bool preview, const QString& out) {
    const QString previewProgram =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../preview/preview_bench");
    if (preview && !QFileInfo(previewProgram).isExecutable()) {
        std::printf("no preview_bench at %s\n", qPrintable(previewProgram));
        return 1;
    }
    std::vector<bench::BigDay> days;
    for (int halves : sizes) {
        const QString folder = out + QStringLiteral("/day%1").arg(halves);
        QDir().mkpath(folder);
        days.push_back(bench::makeBigDay(folder, halves, chambers));
    }
    struct Figures {
        std::vector<double> pages, seconds, cpu, peak, previewMs, previewPages, previewPeak, packed;
    };
    std::vector<Figures> figures(sizes.size());
    for (int i = 0; i < repeat; ++i) {
        for (qsizetype s = 0; s < sizes.size(); ++s) {
            const QString folder = out + QStringLiteral("/day%1").arg(sizes[s]);
            const QStringList b =
                runChild(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--mode"), QStringLiteral("batch"), QStringLiteral("--db"),
                          days[s].uri, QStringLiteral("--out"), folder},
                         days[s].env);
            if (b.size() < 14) {
                std::printf("batch at %d halves failed: %s\n", sizes[s], qPrintable(b.join(' ')));
                return 1;
            }
            figures[s].pages.push_back(b[1].toDouble());
            figures[s].seconds.push_back(b[2].toDouble());
            figures[s].cpu.push_back(b[3].toDouble());
            figures[s].peak.push_back(b[4].toDouble());
            if (!preview)
                continue;
            const QStringList v = runChild(previewProgram,
                                           {QStringLiteral("--mode"), QStringLiteral("view"),
                                            QStringLiteral("--db"), days[s].uri},
                                           days[s].env);
            if (v.size() < 8) {
                std::printf("preview at %d halves failed: %s\n", sizes[s], qPrintable(v.join(' ')));
                return 1;
            }
            figures[s].previewMs.push_back(v[4].toDouble());
            figures[s].previewPages.push_back(v[5].toDouble());
            figures[s].previewPeak.push_back(v[7].toDouble());
            figures[s].packed.push_back(v.value(8, QStringLiteral("-1")).toDouble());
        }
    }
    std::printf("medians of %d run(s) per size; wall-clock times swing with the machine's load\n\n",
                repeat);
    std::printf("%8s %6s %9s %10s %9s %12s %9s", "halves", "pages", "batch s", "ms / page", "cpu s",
                "cpu ms / page", "peak MB");
    if (preview)
        std::printf(" %10s %10s %9s %10s", "preview s", "ms / page", "peak MB", "pages MB");
    std::printf("\n");
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        const Figures& f = figures[s];
        const double pages = median(f.pages);
        const double seconds = median(f.seconds);
        const double cpu = median(f.cpu);
        std::printf("%8d %6.0f %9.2f %10.1f %9.2f %12.1f %9.1f", sizes[s], pages, seconds,
                    1000 * seconds / pages, cpu, 1000 * cpu / pages, median(f.peak));
        if (preview) {
            const double ms = median(f.previewMs);
            std::printf(" %10.2f %10.1f %9.1f %10.2f", ms / 1000, ms / median(f.previewPages),
                        median(f.previewPeak), median(f.packed));
        }
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchCommandLine line(
        QStringLiteral("The batch renderer end to end on a big demo slaughter day, beside the "
                       "floor program on the same rows (see the top of BatchBench.cpp)."),
        {QStringLiteral("batch"), QStringLiteral("floor")});
    line.parser().addOption(
        {QStringLiteral("sizes"),
         QStringLiteral("Half carcasses of each day of a size sweep, comma-separated."),
         QStringLiteral("n,n,...")});
    line.parser().addOption(
        {QStringLiteral("preview"), QStringLiteral("In a size sweep, also run the preview "
                                                   "(preview_bench).")});
    line.parse(app);
    const QString out = line.out();
    const QString mode = line.mode();
    if (mode == QLatin1String("batch"))
        return runBatch(line.db(), out);
    if (mode == QLatin1String("floor"))
        return runFloor(line.db(), out);
    const int repeat = line.repeat();
    if (line.isSet(QStringLiteral("sizes"))) {
        QList<int> sizes;
        for (const QString& n : line.value(QStringLiteral("sizes")).split(QLatin1Char(','))) {
            bool ok = false;
            sizes.push_back(n.trimmed().toInt(&ok));
            if (!ok || sizes.back() < 2) {
                std::fprintf(stderr, "bad size %s\n", qPrintable(n));
                return 2;
            }
        }
        return runSweep(sizes, line.chambers(), repeat, line.isSet(QStringLiteral("preview")), out);
    }

    const bench::BigDay demo = bench::makeBigDay(out, line.halves(), line.chambers());
    // The machine's speed drifts from minute to minute: the two scenarios take turns and
    // each reports its median run.
    const bench::RunLines runs = bench::alternate(
        {QStringLiteral("floor"), QStringLiteral("batch")}, repeat,
        [&](const QString& m) {
            return QStringList{QStringLiteral("--mode"), m,  QStringLiteral("--db"), demo.uri,
                               QStringLiteral("--out"),  out};
        },
        demo.env);
    std::map<QString, QStringList> results;
    std::map<QString, double> medianCpu;
    for (const auto& [mode, list] : runs) {
        results[mode] = bench::medianLine(list, 2);
        medianCpu[mode] = bench::median(bench::column(list, 3));
        if (repeat > 1) {
            std::printf("%s runs, wall s:", qPrintable(mode));
            for (const QStringList& r : list)
                std::printf(" %s", qPrintable(r.value(2)));
            std::printf("; cpu s:");
            for (const QStringList& r : list)
                std::printf(" %s", qPrintable(r.value(3)));
            std::printf("\n");
        }
    }
    if (repeat > 1)
        std::printf("\n");
    const QStringList b = results[QStringLiteral("batch")];
    const QStringList f = results[QStringLiteral("floor")];
    if (b.size() < 14 || f.size() < 9) {
        std::printf("a scenario failed:\n  batch: %s\n  floor: %s\n", qPrintable(b.join(' ')),
                    qPrintable(f.join(' ')));
        return 1;
    }
    std::printf("Wall-clock times swing with the machine's load; CPU seconds are steadier.\n\n");
    std::printf("%-6s %6s %8s %8s %11s %9s %12s\n", "", "pages", "total s", "cpu s", "ms / page",
                "peak MB", "statements");
    for (const QStringList* r : {&f, &b})
        std::printf("%-6s %6s %8.2f %8.2f %11.1f %9.1f %12s\n", qPrintable((*r)[0]),
                    qPrintable((*r)[1]), (*r)[2].toDouble(), (*r)[3].toDouble(),
                    1000 * (*r)[2].toDouble() / (*r)[1].toDouble(), (*r)[4].toDouble(),
                    qPrintable((*r)[6]));
    std::printf("\nfloor: %s half carcasses read in %.2f s (before drawing)\n", qPrintable(f[7]),
                f[8].toDouble());
    std::printf("batch: %s chamber openings; statements: %s legend staging inserts, %s deletions,"
                " %s queries and blocks\n",
                qPrintable(b[10]), qPrintable(b[7]), qPrintable(b[8]), qPrintable(b[9]));
    std::printf("batch: legend staging %.2f s in all (one more alone afterwards: %.3f s), "
                "PDF writing %.2f s, the rest (band queries, layout) %.2f s\n",
                b[12].toDouble(), b[11].toDouble(), b[13].toDouble(),
                b[2].toDouble() - b[12].toDouble() - b[13].toDouble());
    // CPU seconds have their own median: the run with the median wall time need not be the
    // one with the median CPU time. The runs take turns, so each batch run and the floor run
    // just before it saw the same minute of the machine; their ratios drift least.
    const auto& batchRuns = runs.at(QStringLiteral("batch"));
    const auto& floorRuns = runs.at(QStringLiteral("floor"));
    std::vector<double> pairRatios;
    for (std::size_t i = 0; i < batchRuns.size() && i < floorRuns.size(); ++i)
        if (floorRuns[i].value(3).toDouble() > 0)
            pairRatios.push_back(batchRuns[i].value(3).toDouble() /
                                 floorRuns[i].value(3).toDouble());
    std::printf("\nbatch / floor: wall %.2f, cpu %.2f (medians of each); cpu per pair of runs "
                "%.2f (median)\n",
                b[2].toDouble() / f[2].toDouble(),
                medianCpu[QStringLiteral("batch")] / medianCpu[QStringLiteral("floor")],
                bench::median(pairRatios));
    return 0;
}
