// The preview on a big demo slaughter day, measured as a user meets it: an offscreen report
// window whose "Visualiza" is clicked, with the preview it opens watched from outside.
//
//   preview_bench [--halves N] [--chambers N] [--repeat N] [--out DIR]
//       makes a demo plant with about N half carcasses on one day (default 20,000), then
//       runs the preview in its own process, in turns with a run that closes the preview as
//       soon as page 1 is on screen, and prints the medians:
//         first page    click to the end of the first paint of page 1 in the viewer;
//         stall         the longest time the event loop did not turn between the click and
//                       the last page (a 1 ms timer that should fire all along), and the
//                       longest one after page 1 was on screen;
//         all pages     click to the last page, with pages and ms per page;
//         close         the close button clicked right after page 1 to the end of Execute;
//         peak MB       the process's peak resident memory, and what the packed pages of
//                       the whole day take of it.
//   preview_bench --mode view|close --db URI
//       one run (the accounts' passwords come in R10_BENCH_USER_PASSWORD and
//       R10_ROLE_PASSWORD); prints one result line, ending with the statements and the
//       server round trips from the click to page 1 and to the end (round trips only over
//       the ODPI-C test double, -1 otherwise; bench_oracle runs it so).
#include "bench/common/BenchRunner.h"
#include "bench/common/BigDay.h"
#include "bench/common/FloorReport.h"
#include "forms/TCF_Preview7.h"
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/SessionSync.h"
#include "plantdb/PlantDatabase.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <vector>

namespace {

double ms(qint64 ns) {
    return ns / 1e6;
}

// Notes the end of the first paint of the viewer that shows a page.
class WatchingApp : public QApplication {
public:
    using QApplication::QApplication;
    QElapsedTimer* clock = nullptr;
    qint64 firstPageNs = -1;
    std::function<void()> onFirstPage;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool result = QApplication::notify(receiver, event);
        if (clock && firstPageNs < 0 && event->type() == QEvent::Paint) {
            auto* viewer = qobject_cast<rpt::Viewer*>(receiver->parent());
            if (viewer && receiver == viewer->viewport() && viewer->pageCount() > 0) {
                firstPageNs = clock->nsecsElapsed();
                if (onFirstPage)
                    onFirstPage();
            }
        }
        return result;
    }
};

forms::TCF_Preview7* openPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<forms::TCF_Preview7*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// The server round trips so far when ODPI-C is the test double (bench_oracle runs this
// program over it), -1 otherwise.
long long roundTrips() {
    using Counter = std::uint64_t (*)();
    static const auto counter =
        reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "r10double_roundTrips"));
    return counter ? static_cast<long long>(counter()) : -1;
}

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

int runOne(WatchingApp& app, const QString& uri, bool closeAfterFirst) {
    db::Connection& connection = connect(uri);
    QElapsedTimer clock;
    report::TF_RMapaRegistroPHV6 window;
    window.show();
    window.activateWindow();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    qint64 lastTick = -1, longest = 0, longestAfterFirst = 0, allPagesNs = -1, closeAskedNs = -1;
    int pages = 0;
    double packedMb = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick >= 0 && allPagesNs < 0) {
            longest = std::max(longest, now - lastTick);
            if (app.firstPageNs >= 0 && lastTick >= app.firstPageNs)
                longestAfterFirst = std::max(longestAfterFirst, now - lastTick);
        }
        lastTick = now;
        forms::TCF_Preview7* preview = openPreview();
        if (!preview || closeAskedNs >= 0)
            return;
        const rpt::Document* doc = preview->ppViewer1->document();
        if (closeAfterFirst && app.firstPageNs >= 0) {
            closeAskedNs = now;
            preview->B_Sair->click();
        } else if (doc && doc->isComplete() && allPagesNs < 0) {
            allPagesNs = now;
            pages = doc->pageCount();
            packedMb = doc->packedBytes() / (1024.0 * 1024.0);
            closeAskedNs = now;
            preview->B_Sair->click();
        }
    });
    // Statements and round trips from the click, to page 1 and to the end.
    const std::uint64_t statementsBefore = connection.statementsSent();
    const long long tripsBefore = roundTrips();
    std::uint64_t firstPageStatements = 0;
    long long firstPageTrips = -1;
    app.onFirstPage = [&] {
        firstPageStatements = connection.statementsSent() - statementsBefore;
        firstPageTrips = tripsBefore < 0 ? -1 : roundTrips() - tripsBefore;
    };
    app.clock = &clock;
    clock.start();
    ticker.start();
    lastTick = 0;
    window.B_Visualiza->click(); // returns when the preview has closed
    const qint64 endNs = clock.nsecsElapsed();
    ticker.stop();
    std::printf("%s %.1f %.1f %.1f %.1f %d %.1f %.1f %.2f %llu %lld %llu %lld\n",
                closeAfterFirst ? "close" : "view", ms(app.firstPageNs), ms(longest),
                ms(longestAfterFirst), allPagesNs < 0 ? -1.0 : ms(allPagesNs), pages,
                closeAskedNs < 0 ? -1.0 : ms(endNs - closeAskedNs), bench::peakKb() / 1024.0,
                packedMb, static_cast<unsigned long long>(firstPageStatements), firstPageTrips,
                static_cast<unsigned long long>(connection.statementsSent() - statementsBefore),
                tripsBefore < 0 ? -1 : roundTrips() - tripsBefore);
    window.close();
    host::Module::instance().unload();
    return app.firstPageNs >= 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WatchingApp app(argc, argv);
    bench::BenchCommandLine line(
        QStringLiteral("The preview on a big demo slaughter day, measured as a user meets it "
                       "(see the top of PreviewBench.cpp)."),
        {QStringLiteral("view"), QStringLiteral("close")});
    line.parse(app);
    const QString mode = line.mode();
    if (!mode.isEmpty())
        return runOne(app, line.db(), mode == QLatin1String("close"));

    const bench::BigDay demo = bench::makeBigDay(line.out(), line.halves(), line.chambers());
    const int repeat = line.repeat();
    const bench::RunLines lines = bench::alternate(
        {QStringLiteral("view"), QStringLiteral("close")}, repeat,
        [&](const QString& m) {
            return QStringList{QStringLiteral("--mode"), m, QStringLiteral("--db"), demo.uri};
        },
        demo.env);
    // column -> values, per kind of run
    std::map<QString, std::map<int, std::vector<double>>> runs;
    for (const auto& [m, list] : lines)
        for (const QStringList& f : list) {
            if (f.size() < 8) {
                std::printf("a %s run failed: %s\n", qPrintable(m),
                            qPrintable(f.join(QLatin1Char(' '))));
                return 1;
            }
            for (int c = 1; c < f.size(); ++c)
                runs[m][c].push_back(f[c].toDouble());
        }
    auto& v = runs[QStringLiteral("view")];
    auto& c = runs[QStringLiteral("close")];
    std::printf("medians of %d alternating runs each (ms unless said)\n", repeat);
    std::printf("  first page on screen after the click   %8.1f  (runs:", bench::median(v[1]));
    for (double x : v[1])
        std::printf(" %.0f", x);
    std::printf(")\n");
    std::printf("  longest stall, click to last page      %8.1f\n", bench::median(v[2]));
    std::printf("  longest stall after page 1 was shown   %8.1f\n", bench::median(v[3]));
    std::printf("  all pages                              %8.1f  (%d pages, %.2f ms / page)\n",
                bench::median(v[4]), static_cast<int>(bench::median(v[5])),
                bench::median(v[4]) / bench::median(v[5]));
    std::printf("  close right after page 1, to the end   %8.1f\n", bench::median(c[6]));
    std::printf("  packed pages of the whole day, MB          %8.2f\n", bench::median(v[8]));
    std::printf("  peak memory, MB: all pages %.1f, closed after page 1 %.1f\n",
                bench::median(v[7]), bench::median(c[7]));
    return 0;
}
