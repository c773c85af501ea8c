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
//       R10_ROLE_PASSWORD); prints one result line.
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
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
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

    bool notify(QObject* receiver, QEvent* event) override {
        const bool result = QApplication::notify(receiver, event);
        if (clock && firstPageNs < 0 && event->type() == QEvent::Paint) {
            auto* viewer = qobject_cast<rpt::Viewer*>(receiver->parent());
            if (viewer && receiver == viewer->viewport() && viewer->pageCount() > 0)
                firstPageNs = clock->nsecsElapsed();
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

int runOne(WatchingApp& app, const QString& uri, bool closeAfterFirst) {
    connect(uri);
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
    app.clock = &clock;
    clock.start();
    ticker.start();
    lastTick = 0;
    window.B_Visualiza->click(); // returns when the preview has closed
    const qint64 endNs = clock.nsecsElapsed();
    ticker.stop();
    std::printf("%s %.1f %.1f %.1f %.1f %d %.1f %.1f %.2f\n", closeAfterFirst ? "close" : "view",
                ms(app.firstPageNs), ms(longest), ms(longestAfterFirst),
                allPagesNs < 0 ? -1.0 : ms(allPagesNs), pages,
                closeAskedNs < 0 ? -1.0 : ms(endNs - closeAskedNs), bench::peakKb() / 1024.0,
                packedMb);
    window.close();
    host::Module::instance().unload();
    return app.firstPageNs >= 0 ? 0 : 1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WatchingApp app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("mode"), QStringLiteral("One run (view, close)."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("Plant database URI (with --mode)."),
                      QStringLiteral("uri")});
    parser.addOption({QStringLiteral("halves"), QStringLiteral("Half carcasses on the day."),
                      QStringLiteral("n"), QStringLiteral("20000")});
    parser.addOption({QStringLiteral("chambers"), QStringLiteral("Chilling chambers."),
                      QStringLiteral("n"), QStringLiteral("14")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Folder for the plant."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("repeat"),
                      QStringLiteral("Runs of each kind, taking turns; the median is shown."),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.process(app);
    const QString mode = parser.value(QStringLiteral("mode"));
    if (mode == QLatin1String("view") || mode == QLatin1String("close"))
        return runOne(app, parser.value(QStringLiteral("db")), mode == QLatin1String("close"));
    if (!mode.isEmpty()) {
        std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
        return 2;
    }

    QTemporaryDir temp;
    const QString out =
        parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out")) : temp.path();
    QDir().mkpath(out);
    const bench::BigDay demo =
        bench::makeBigDay(out, parser.value(QStringLiteral("halves")).toInt(),
                          parser.value(QStringLiteral("chambers")).toInt());
    const int repeat = std::max(1, parser.value(QStringLiteral("repeat")).toInt());
    // column -> values, per kind of run
    std::map<QString, std::map<int, std::vector<double>>> runs;
    for (int i = 0; i < repeat; ++i) {
        for (const char* m : {"view", "close"}) {
            QProcess p;
            p.setProcessEnvironment(demo.env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--mode"), QString::fromLatin1(m), QStringLiteral("--db"),
                     demo.uri});
            p.waitForFinished(-1);
            const QStringList f =
                QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            if (f.size() < 8) {
                std::printf("a %s run failed: %s\n", m, qPrintable(f.join(QLatin1Char(' '))));
                return 1;
            }
            for (int c = 1; c < f.size(); ++c)
                runs[QString::fromLatin1(m)][c].push_back(f[c].toDouble());
        }
    }
    auto& v = runs[QStringLiteral("view")];
    auto& c = runs[QStringLiteral("close")];
    std::printf("medians of %d alternating runs each (ms unless said)\n", repeat);
    std::printf("  first page on screen after the click   %8.1f  (runs:", median(v[1]));
    for (double x : v[1])
        std::printf(" %.0f", x);
    std::printf(")\n");
    std::printf("  longest stall, click to last page      %8.1f\n", median(v[2]));
    std::printf("  longest stall after page 1 was shown   %8.1f\n", median(v[3]));
    std::printf("  all pages                              %8.1f  (%d pages, %.2f ms / page)\n",
                median(v[4]), static_cast<int>(median(v[5])), median(v[4]) / median(v[5]));
    std::printf("  close right after page 1, to the end   %8.1f\n", median(c[6]));
    std::printf("  packed pages of the whole day, MB          %8.2f\n", median(v[8]));
    std::printf("  peak memory, MB: all pages %.1f, closed after page 1 %.1f\n", median(v[7]),
                median(c[7]));
    return 0;
}
