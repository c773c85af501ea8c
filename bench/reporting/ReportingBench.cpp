// Speed and memory of the report engine on a large synthetic report, beside a floor that
// draws the same cells at fixed positions with no layout at all.
//
//   reporting_bench                 runs every scenario, each in its own process, and
//                                   prints the table
//   reporting_bench --mode <name>   runs one scenario (engine-pdf, engine-image,
//                                   floor-pdf, floor-image) and prints one result line
//   --rows N --groups N --out DIR   size of the report and where files go

#include "bench/common/FloorReport.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Units.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <time.h>
#include <vector>

using namespace rpt;
using bench::cpuSeconds;
using bench::kCells;
using bench::kRow;
using bench::kWrapped;
using bench::peakKb;

namespace {

// The position of a name here is its column in each row makeData builds, and the same index picks
// the cell in kCells, so the three orders have to change together.
const QStringList kFields = {"LOTE", "SEQ", "BANDA", "PROC", "SISBOV", "PH", "STATUS", "MOTIVO"};

struct Data {
    std::vector<std::vector<QVariant>> rows;
    // Holds one entry more than there are groups: group g covers rows groupStart[g] up to, but not
    // including, groupStart[g + 1]. Two equal neighbours mean an empty group.
    std::vector<int> groupStart; // first row of each group, plus the end
};

// The same arguments give the same rows in every process, so scenarios run separately still draw
// identical content.
Data makeData(int rows, int groups) {
    Data d;
    const QStringList statuses = {
        QStringLiteral("UE, China, Chile"),
        QStringLiteral("UE, China, Chile, Rússia, Arábia Saudita, Hong Kong, Lista Geral"),
        QStringLiteral("Lista Geral"),
        QStringLiteral("Cota Hilton, UE, Suíça, Noruega, Islândia, Chile")};
    // A fixed seed keeps the data repeatable, and the unsigned type makes the multiplication wrap
    // in a defined way.
    unsigned seed = 7;
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // Takes the result from the upper bits, because the low bits of such a generator repeat
        // after short cycles. n must be above zero; the result runs from 0 to n - 1.
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    // Spreads the rows evenly by multiplying before dividing: 20000 rows in 12 groups start at 0,
    // 1666, 3333, 5000 and so on, so group sizes differ by one row at most.
    for (int g = 0; g < groups; ++g)
        d.groupStart.push_back(rows * g / groups);
    d.groupStart.push_back(rows);
    // The braces evaluate their items from left to right, so the order of the rnd calls, and with
    // it the data, is fixed. The pH runs from 5.40 to 6.79, and rows 3, 10, 17 and so on get a
    // reason while the others hold a null string.
    for (int i = 0; i < rows; ++i)
        d.rows.push_back({100 + rnd(50), i + 1, i % 2 ? QStringLiteral("B") : QStringLiteral("A"),
                          QStringLiteral("SIF %1").arg(1000 + rnd(9000)),
                          QStringLiteral("1055%1").arg(100000 + rnd(900000)),
                          5.4 + rnd(140) / 100.0, statuses[rnd(statuses.size())],
                          i % 7 == 3 ? QStringLiteral("12, 31") : QString()});
    return d;
}

// The rows of one group, read in place.
class SlicePipeline : public Pipeline {
public:
    // Keeps a reference and copies nothing, so the Data must outlive the pipeline.
    explicit SlicePipeline(const Data& data) : data_(data) {}
    // Changes only the range; the cursor and the end flag stay as they were until first() is
    // called. g must be below the number of groups, since the entry after it is read too.
    void setGroup(int g) {
        begin_ = data_.groupStart[g];
        end_ = data_.groupStart[g + 1];
    }
    // An empty group is at its end at once, and value() must not be asked for a row then.
    void first() override {
        cursor_ = begin_;
        eof_ = begin_ >= end_;
    }
    // At the last row the cursor stays put and only the flag changes, so value() still reads a
    // valid row of this group after the end.
    void next() override {
        if (cursor_ + 1 < end_)
            ++cursor_;
        else
            eof_ = true;
    }
    bool eof() const override { return eof_; }
    bool hasField(const QString& f) const override { return kFields.contains(f); }
    // The field must be one of kFields: indexOf gives -1 for any other name, which is no valid
    // column. hasField() answers that beforehand.
    QVariant value(const QString& f) const override {
        return data_.rows[cursor_][kFields.indexOf(f)];
    }
    // Stops at the end of the group, although data_ may go on, so the first row of the next group
    // is never reported as a following row of this one.
    std::optional<QVariant> lookAhead(const QString& f) const override {
        if (cursor_ + 1 >= end_)
            return std::nullopt;
        return data_.rows[cursor_ + 1][kFields.indexOf(f)];
    }

private:
    const Data& data_;
    int begin_ = 0;
    int end_ = 0;
    int cursor_ = 0;
    bool eof_ = true;
};

// A master report with one row per group, whose detail band holds a two-column table of that
// group's rows. The report keeps pointers to both pipelines and the band's callback captures this,
// so the object has to stay where it was built.
struct EngineReport {
    Report report;
    TablePipeline groups;
    SlicePipeline rows;

    EngineReport(const Data& data, int groupCount) : rows(data) {
        std::vector<std::vector<QVariant>> g;
        // The ID counts from 0 because it is handed to setGroup() as an index; the printed name
        // counts from 1.
        for (int i = 0; i < groupCount; ++i)
            g.push_back({i, QStringLiteral("Grupo %1").arg(i + 1)});
        groups.setData({QStringLiteral("ID"), QStringLiteral("NOME")}, g);
        report.setPageSetup(PageSetup::a4(Orientation::Landscape));
        report.setDataPipeline(&groups);
        Band* header = report.addBand(BandType::PageHeader);
        header->setHeight(mm(12));
        auto* title = header->add<Label>(QStringLiteral("title"));
        title->setCaption(QStringLiteral("Registro de pH em Meias Carcaças"));
        title->setFont(QStringLiteral("Arial"), 14, true);
        title->setBounds(0, 0, mm(284.3), mm(8));
        title->setAlignment(HAlign::Right);
        // The ID differs in every master row, so each row breaks the group and, with the new page
        // option, starts on a fresh page.
        Group* group = report.addGroup(QStringLiteral("ID"));
        group->setNewPage(true);
        group->setReprintOnSubsequentPage(true);
        group->header()->setHeight(mm(6));
        auto* name = group->header()->add<DBText>(QStringLiteral("name"));
        name->setDataField(QStringLiteral("NOME"));
        name->setFont(QStringLiteral("Arial"), 9, true);
        name->setBounds(0, 0, mm(80), mm(5));
        Band* detail = report.addBand(BandType::Detail);
        detail->setHeight(mm(2));
        detail->setStretch(true);
        // Points the child's rows at the master's current group. This has to happen before the
        // table is read: until the first setGroup() the range is empty and nothing would print.
        detail->setBeforePrint(
            [this](QObject*) { rows.setGroup(groups.value(QStringLiteral("ID")).toInt()); });
        auto* sub = detail->add<SubReport>(QStringLiteral("table"));
        sub->setBounds(0, 0, mm(284.3), mm(2));
        ChildReport* child = sub->report();
        child->setDataPipeline(&rows);
        PageSetup setup = PageSetup::a4(Orientation::Landscape);
        setup.marginLeft = 0;
        setup.columns = 2;
        setup.columnWidth = mm(143.4);
        // The second column starts 0.652 mm before the full width of the first one ends (143.4 -
        // 142.748).
        setup.columnPositions = {0, mm(142.748)};
        child->setPageSetup(setup);
        Band* columnHeader = child->addBand(BandType::ColumnHeader);
        columnHeader->setHeight(mm(5));
        Band* row = child->addBand(BandType::Detail);
        row->setHeight(mm(kRow));
        row->setStretch(true);
        // Left edge of the current cell in mm, the sum of the widths before it. Header and row
        // cells share it, which keeps their boxes aligned.
        double x = 0;
        for (int c = 0; c < 8; ++c) {
            auto* hb = columnHeader->add<Shape>(QStringLiteral("hb%1").arg(c));
            hb->setBounds(mm(x), 0, mm(kCells[c].width), mm(5));
            auto* h = columnHeader->add<Label>(QStringLiteral("h%1").arg(c));
            h->setCaption(QString::fromUtf8(kCells[c].caption));
            h->setFont(QStringLiteral("Arial"), 7, true);
            h->setBounds(mm(x), mm(1), mm(kCells[c].width), mm(4));
            h->setAlignment(HAlign::Center);
            auto* box = row->add<Shape>(QStringLiteral("b%1").arg(c));
            box->setBounds(mm(x), 0, mm(kCells[c].width), mm(kRow));
            // When the wrapped text makes the row taller, each box grows with the band, so the
            // borders of a row stay equally high.
            box->setStretchWithParent(true);
            auto* t = row->add<DBText>(QStringLiteral("t%1").arg(c));
            t->setDataField(kFields[c]);
            t->setFont(QStringLiteral("Arial"), 7);
            // Insets the text by 0.4 mm left and right and 0.3 mm above and below, hence 0.8 and
            // 0.6 off the size.
            t->setBounds(mm(x + 0.4), mm(0.3), mm(kCells[c].width - 0.8), mm(kRow - 0.6));
            t->setAlignment(kCells[c].align);
            // Column 5 is PH, shown with two decimals.
            if (c == 5)
                t->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
            // The one cell that may grow. Its stretch works together with that of the row band and
            // the boxes; without either, longer text would not enlarge the row.
            if (c == kWrapped) {
                t->setFont(QStringLiteral("Arial"), 6);
                t->setWordWrap(true);
                t->setStretch(true);
            }
            x += kCells[c].width;
        }
        Band* footer = report.addBand(BandType::PageFooter);
        footer->setHeight(mm(8));
        auto* page = footer->add<SystemVariable>(QStringLiteral("page"));
        page->setVarType(SystemVariableType::PageSetDesc);
        page->setFont(QStringLiteral("Arial"), 8);
        page->setBounds(mm(244.3), mm(3), mm(40), mm(4));
        page->setAlignment(HAlign::Right);
    }
};

struct Result {
    // Total, generate and render are in seconds, while firstPage is in milliseconds.
    double total = 0;
    double generate = 0;
    double render = 0;
    double firstPage = 0;
    int pages = 0;
};

Result runEngine(const Data& data, int groups, bool pdf, const QString& out) {
    Result r;
    EngineReport e(data, groups);
    QElapsedTimer timer;
    timer.start();
    // What a viewer does: show page 1 as soon as it is complete.
    QObject::connect(&e.report, &Report::pageGenerated, [&](int page) {
        // Runs inside generate(), as the connection has no receiver to queue for, so drawing page
        // 1 counts towards the generate time. The signal numbers pages from 1, the renderer from
        // 0.
        if (page != 1)
            return;
        const QImage first = renderPageImage(*e.report.document(), 0, 96);
        r.firstPage = timer.nsecsElapsed() / 1e6;
        (void)first;
    });
    const Document& doc = e.report.generate();
    r.generate = timer.nsecsElapsed() / 1e9;
    r.pages = doc.pageCount();
    if (pdf) {
        exportPdf(doc, out + QStringLiteral("/engine.pdf"));
    } else {
        for (int i = 0; i < doc.pageCount(); ++i) {
            // The image dies at the end of each turn, so page bitmaps do not pile up and inflate
            // the peak memory.
            const QImage image = renderPageImage(doc, i, 96);
            if (i == 0)
                image.save(out + QStringLiteral("/engine-page1.png"));
        }
    }
    r.total = timer.nsecsElapsed() / 1e9;
    // What is left after generate(): exporting or drawing the pages, including writing the files.
    r.render = r.total - r.generate;
    return r;
}

int runOne(const QString& mode, int rows, int groups, const QString& out) {
    const Data data = makeData(rows, groups);
    // Both baselines are taken after the data is built, so the differences printed below leave out
    // its cost.
    const long before = peakKb();
    const double cpuBefore = cpuSeconds();
    Result r;
    if (mode == QLatin1String("engine-pdf"))
        r = runEngine(data, groups, true, out);
    else if (mode == QLatin1String("engine-image"))
        r = runEngine(data, groups, false, out);
    else if (mode == QLatin1String("floor-pdf") || mode == QLatin1String("floor-image")) {
        const bench::FloorResult f =
            bench::runFloor(data.rows, mode == QLatin1String("floor-pdf"), out);
        // The floor has no layout phase, so generate stays 0 and the whole time counts as drawing.
        r.total = r.render = f.total;
        r.firstPage = f.firstPage;
        r.pages = f.pages;
    } else {
        // Nothing goes to standard output here, so a parent process finds too few fields and lists
        // the scenario as failed.
        std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
        return 2;
    }
    // main() reads these ten fields by position, split at single spaces: 2 pages, 3 total, 4
    // generate, 5 render, 6 first page, 7 peak MB, 9 CPU. A new field belongs at the end.
    std::printf("%s %d %d %.3f %.3f %.3f %.1f %.1f %.1f %.3f\n", qPrintable(mode), rows, r.pages,
                r.total, r.generate, r.render, r.firstPage, peakKb() / 1024.0,
                (peakKb() - before) / 1024.0, cpuSeconds() - cpuBefore);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("mode"), QStringLiteral("One scenario."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Detail rows."), QStringLiteral("n"),
                      QStringLiteral("20000")});
    parser.addOption({QStringLiteral("groups"), QStringLiteral("Group breaks."),
                      QStringLiteral("n"), QStringLiteral("12")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Folder for the files."), QStringLiteral("dir")});
    parser.process(app);
    const int rows = parser.value(QStringLiteral("rows")).toInt();
    const int groups = parser.value(QStringLiteral("groups")).toInt();
    // Deleted when main() returns, after the last child has finished, so the output files survive
    // only when --out names a folder.
    QTemporaryDir temp;
    const QString out =
        parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out")) : temp.path();
    QDir().mkpath(out);
    if (parser.isSet(QStringLiteral("mode")))
        return runOne(parser.value(QStringLiteral("mode")), rows, groups, out);

    std::printf("%d rows of 8 boxed 7 pt cells (one word-wrapped), two columns, %d groups\n\n",
                rows, groups);
    std::printf("Wall-clock times swing with the machine's load; CPU seconds are steadier.\n\n");
    std::printf("%-13s %6s %8s %8s %8s %8s %10s %9s %12s %9s\n", "scenario", "pages", "total s",
                "cpu s", "layout s", "draw s", "rows/s", "pages/s", "1st page ms", "peak MB");
    std::map<QString, double> wall;
    std::map<QString, double> cpu;
    for (const char* mode : {"floor-pdf", "engine-pdf", "floor-image", "engine-image"}) {
        // Peak memory is a high-water mark of a whole process and never falls, so sharing one
        // would let a heavy scenario hide the figures of the next.
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--mode"), QString::fromLatin1(mode), QStringLiteral("--rows"),
                 QString::number(rows), QStringLiteral("--groups"), QString::number(groups),
                 QStringLiteral("--out"), out});
        // Waits without a time limit, as large reports may run long, and keeps two scenarios from
        // competing for the machine.
        p.waitForFinished(-1);
        const QStringList f = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
        if (f.size() < 10) {
            std::printf("%-13s failed\n", mode);
            continue;
        }
        const QString name = QString::fromLatin1(mode);
        wall[name] = f[3].toDouble();
        cpu[name] = f[9].toDouble();
        std::printf("%-13s %6s %8.2f %8.2f %8.2f %8.2f %10.0f %9.1f %12.1f %9.1f\n", mode,
                    qPrintable(f[2]), wall[name], cpu[name], f[4].toDouble(), f[5].toDouble(),
                    rows / wall[name], f[2].toDouble() / wall[name], f[6].toDouble(),
                    f[7].toDouble());
    }
    for (const char* kind : {"pdf", "image"}) {
        const QString engine = QStringLiteral("engine-") + QLatin1String(kind);
        const QString floor = QStringLiteral("floor-") + QLatin1String(kind);
        // Tests with count() because operator[] would insert a zero for a failed scenario and
        // spoil the ratio. wall and cpu are filled together, so checking one is enough.
        if (wall.count(engine) && wall.count(floor))
            std::printf("\nengine / floor, %-5s  wall %.2f, cpu %.2f", kind,
                        wall[engine] / wall[floor], cpu[engine] / cpu[floor]);
    }
    std::printf("\n");
    return 0;
}
