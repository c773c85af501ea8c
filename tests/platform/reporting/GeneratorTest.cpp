/*
 * Builds small reports in code, generates them and checks where texts, rectangles and images end
 * up. Rows go from a TablePipeline through the bands of a Report into the Document returned by
 * generate(), which the test helpers search by text, page and position. Expected coordinates add
 * the 6.35 mm margin and the 20 mm page header to a component's place in its band. Handlers set on
 * bands run during generation and capture local variables by reference, so pipelines and captured
 * lists must outlive the call. Several tests generate the same report twice, with a setting
 * changed in between.
 */
#include "SampleReport.h"
#include "TestSupport.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Units.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace rpt {
namespace {

using test::find;
using test::findOn;
using test::rectsOn;
using test::TextAt;
using test::textsOn;

// The component is created in the band and named after its field, "txt" plus the name. x and y
// count from the band's top left corner; the page margin is not included.
DBText* addField(Band* band, const QString& field, double x, double y, double w, double h) {
    auto* t = band->add<DBText>(QStringLiteral("txt") + field);
    t->setDataField(field);
    t->setBounds(mm(x), mm(y), mm(w), mm(h));
    t->setFont(QStringLiteral("Arial"), 8);
    return t;
}

Label* addLabel(Band* band, const QString& name, const QString& caption, double x, double y,
                double w, double h) {
    auto* l = band->add<Label>(name);
    l->setCaption(caption);
    l->setBounds(mm(x), mm(y), mm(w), mm(h));
    l->setFont(QStringLiteral("Arial"), 8);
    return l;
}

// Rows of one text field, "G" the group and "ITEM" a label per row.
TablePipeline groupedRows(const std::vector<std::pair<QString, int>>& groups) {
    TablePipeline p;
    // The numbers restart in each group, so {A, 2}, {B, 1} yields A-1, A-2, B-1, and an item names
    // its own group. The rows of a group are contiguous, as a group ends where the value of G
    // changes. An empty list still defines both columns.
    std::vector<std::vector<QVariant>> rows;
    for (const auto& [g, n] : groups)
        for (int i = 1; i <= n; ++i)
            rows.push_back({g, QStringLiteral("%1-%2").arg(g).arg(i)});
    p.setData({QStringLiteral("G"), QStringLiteral("ITEM")}, rows);
    return p;
}

// A portrait report with a 20 mm page header, a 10 mm page footer with the page
// description and 5 mm detail rows showing ITEM.
struct SimpleReport {
    // header, detail and footer point at bands made by the report. With 20 mm and 10 mm taken by
    // the page bands, 254.3 mm are left: 50 rows of 5 mm when nothing else prints.
    Report report;
    Band* header;
    Band* detail;
    Band* footer;

    // The report gets the address of the pipeline and reads it in generate(), so the pipeline has
    // to be declared before the report.
    explicit SimpleReport(Pipeline* data) {
        report.setDataPipeline(data);
        header = report.addBand(BandType::PageHeader);
        header->setHeight(mm(20));
        addLabel(header, QStringLiteral("lblTitle"), QStringLiteral("Título"), 0, 0, 100, 5);
        detail = report.addBand(BandType::Detail);
        detail->setHeight(mm(5));
        addField(detail, QStringLiteral("ITEM"), 20, 0, 40, 5);
        footer = report.addBand(BandType::PageFooter);
        footer->setHeight(mm(10));
        auto* page = footer->add<SystemVariable>(QStringLiteral("ppSystemVariable2"));
        page->setVarType(SystemVariableType::PageSetDesc);
        // 150 + 47.3 = 197.3 mm, the right edge of the printable width of a 210 mm page with two
        // 6.35 mm margins.
        page->setBounds(mm(150), mm(2), mm(47.3), mm(5));
        page->setAlignment(HAlign::Right);
    }
};

// Pages of the texts, in order of appearance.
std::vector<int> pagesOf(const Document& doc, const QString& text) {
    std::vector<int> pages;
    // Pages count from 0, with one entry per occurrence, so a text printed twice on a page shows
    // up as a repeated number.
    for (const TextAt& t : find(doc, text))
        pages.push_back(t.page);
    return pages;
}

TEST(Generator, GroupsStartOnNewPagesAndTheirHeaderIsReprintedOnContinuationPages) {
    // Group B needs three pages of 5 mm rows; A and C fit on one each.
    TablePipeline data = groupedRows({{"A", 3}, {"B", 100}, {"C", 1}});
    SimpleReport r(&data);
    Group* group = r.report.addGroup(QStringLiteral("G"));
    group->setNewPage(true);
    group->setReprintOnSubsequentPage(true);
    group->header()->setHeight(mm(8));
    auto* caption = addField(group->header(), QStringLiteral("G"), 0, 0, 30, 5);
    std::vector<QString> headerRecords;
    group->header()->setBeforePrint(
        [&](QObject*) { headerRecords.push_back(data.value(QStringLiteral("ITEM")).toString()); });
    group->footer()->setHeight(mm(6));
    addLabel(group->footer(), QStringLiteral("lblEnd"), QStringLiteral("Fim do grupo"), 0, 0, 40,
             5);

    const Document& doc = r.report.generate();
    ASSERT_TRUE(doc.isComplete());
    // Printable height 297 - 12.7 - 20 - 10 = 254.3 mm: 8 mm header + 49 rows per page.
    ASSERT_EQ(doc.pageCount(), 5);
    // B's 100 rows split into 49, 49 and 2, so the reprints fall on B-50 and B-99.
    EXPECT_EQ(pagesOf(doc, QStringLiteral("A")), (std::vector<int>{0}));
    EXPECT_EQ(pagesOf(doc, QStringLiteral("B")), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pagesOf(doc, QStringLiteral("C")), (std::vector<int>{4}));
    // The group footer prints once per group, on the page where the group ends: page 3 for B, not
    // 1 or 2.
    EXPECT_EQ(pagesOf(doc, QStringLiteral("Fim do grupo")), (std::vector<int>{0, 3, 4}));
    // The header's handler runs again for every reprint, on the record current there.
    EXPECT_EQ(headerRecords, (std::vector<QString>{"A-1", "B-1", "B-50", "B-99", "C-1"}));
    for (int page : {1, 2, 3}) {
        // Right under the page header, and the first row right under the group header.
        const TextAt header = findOn(doc, page, QStringLiteral("B"));
        EXPECT_EQ(header.x, mm(6.35) + caption->left());
        const int bandTop = mm(6.35) + mm(20);
        EXPECT_GT(header.baseline, bandTop);
        EXPECT_LT(header.baseline, bandTop + mm(5));
        const auto texts = textsOn(doc, page);
        const auto firstRow = std::find_if(texts.begin(), texts.end(), [](const TextAt& t) {
            return t.text.startsWith(QLatin1String("B-"));
        });
        ASSERT_NE(firstRow, texts.end());
        // Caption and row field both sit at the top of their bands with the same font and height,
        // so their baselines differ by exactly the 8 mm of the group header.
        EXPECT_EQ(firstRow->baseline - header.baseline, mm(8));
    }
    // Index 0 is the page title and 1 the reprinted caption, so 2 is the first row; the list
    // follows print order.
    EXPECT_EQ(textsOn(doc, 2)[2].text, QStringLiteral("B-50"));
}

TEST(Generator, PageOfCountOnEveryPageAndPageNumbersRestartPerGroupWhenAsked) {
    TablePipeline data = groupedRows({{"A", 60}, {"B", 10}});
    SimpleReport r(&data);
    Group* group = r.report.addGroup(QStringLiteral("G"));
    group->setNewPage(true);
    const Document& doc = r.report.generate();
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const TextAt t = findOn(doc, p, QStringLiteral("Página %1 de 3").arg(p + 1));
        // Right-aligned in its box once the count is known.
        EXPECT_NEAR(t.x + t.width, mm(6.35 + 150 + 47.3), 2);
    }

    // Same report, one setting changed: with the restart, both the number and the total count
    // within the group, 2 pages for A and 1 for B.
    group->setResetPageNo(true);
    const Document& perGroup = r.report.generate();
    ASSERT_EQ(perGroup.pageCount(), 3);
    findOn(perGroup, 0, QStringLiteral("Página 1 de 2"));
    findOn(perGroup, 1, QStringLiteral("Página 2 de 2"));
    findOn(perGroup, 2, QStringLiteral("Página 1 de 1"));
}

TEST(Generator, PageCountIsUnknownWhilePagesAreStillBeingGenerated) {
    TablePipeline data = groupedRows({{"A", 120}});
    SimpleReport r(&data);
    std::vector<QString> seen;
    // The signal carries a page number from 1, while the document counts from 0. The footer comes
    // last on the page, so back() is the page description, read while the total is not yet known.
    QObject::connect(&r.report, &Report::pageGenerated, [&](int page) {
        const Document* doc = r.report.document();
        const auto texts = textsOn(*doc, page - 1);
        seen.push_back(texts.back().text);
    });
    const Document& doc = r.report.generate();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(seen, (std::vector<QString>{"Página 1 de ?", "Página 2 de ?", "Página 3 de ?"}));
    EXPECT_EQ(textsOn(doc, 1).back().text, QStringLiteral("Página 2 de 3"));
}

TEST(Generator, StatusTextReportsEachPageAndCancelStopsAtTheNextPage) {
    TablePipeline data = groupedRows({{"A", 201}}); // 50 rows a page
    SimpleReport r(&data);
    QStringList status;
    QObject::connect(&r.report, &Report::statusChanged, [&](const QString& s) { status << s; });
    r.report.generate();
    EXPECT_EQ(status, (QStringList{"Gerando página 1", "Gerando página 2", "Gerando página 3",
                                   "Gerando página 4", "Gerando página 5", ""}));

    // Connected after the first run, so that run stays complete. The request comes from inside the
    // signal for page 2, while generate() is still at work.
    QObject::connect(&r.report, &Report::pageGenerated, [&](int page) {
        if (page == 2)
            r.report.cancel();
    });
    const Document& cancelled = r.report.generate();
    EXPECT_TRUE(cancelled.isCancelled());
    EXPECT_FALSE(cancelled.isComplete());
    EXPECT_EQ(cancelled.pageCount(), 2); // no page is begun after the request
}

TEST(Generator, HandlerErrorsEndTheGenerationAndReachTheCaller) {
    TablePipeline data = groupedRows({{"A", 5}});
    SimpleReport r(&data);
    // Throws on the third row, so generation is broken off in the middle of a page.
    r.detail->setBeforePrint([&](QObject*) {
        if (data.value(QStringLiteral("ITEM")) == QStringLiteral("A-3"))
            throw std::runtime_error("ORA-00942: table or view does not exist");
    });
    EXPECT_THROW(r.report.generate(), std::runtime_error);
    // Nothing of the broken run is kept, and the report is free again: the second part of the test
    // generates with it.
    EXPECT_EQ(r.report.document(), nullptr);
    EXPECT_FALSE(r.report.isGenerating());

    // An unknown field is a clear error, not an empty cell.
    r.detail->setBeforePrint({});
    // The handler is gone, so the error can come from the new field only.
    addField(r.detail, QStringLiteral("NO_SUCH_FIELD"), 100, 0, 20, 5);
    try {
        r.report.generate();
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_FIELD")));
    }
}

TEST(Generator, DetailPrintCountLimitsRecordsPerPage) {
    TablePipeline data = groupedRows({{"A", 7}});
    SimpleReport r(&data);
    // Three records a page although 50 would fit; 7 rows split into 3, 3 and 1.
    r.detail->setPrintCount(3);
    const Document& doc = r.report.generate();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(pagesOf(doc, QStringLiteral("A-3")), (std::vector<int>{0}));
    EXPECT_EQ(pagesOf(doc, QStringLiteral("A-4")), (std::vector<int>{1}));
    EXPECT_EQ(pagesOf(doc, QStringLiteral("A-7")), (std::vector<int>{2}));
}

TEST(Generator, EmptyPipelineStillPrintsHeadersSummaryAndFooter) {
    TablePipeline data = groupedRows({});
    SimpleReport r(&data);
    Band* summary = r.report.addBand(BandType::Summary);
    summary->setHeight(mm(5));
    addLabel(summary, QStringLiteral("lblTotal"), QStringLiteral("Total"), 0, 0, 20, 5);
    const Document& doc = r.report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    findOn(doc, 0, QStringLiteral("Título"));
    findOn(doc, 0, QStringLiteral("Total"));
    findOn(doc, 0, QStringLiteral("Página 1 de 1"));
}

// A child report of `rows` 5 mm rows in two columns (starting 0 and 100 mm into the
// child's paper), with a 6 mm column header "Nome".
struct TwoColumnChild {
    // The child report gets the address of rows, a member, so the object must stay where it is
    // until generation is over; copying or moving it would leave the child with the old address.
    TablePipeline rows;
    SubReport* sub;

    TwoColumnChild(Band* band, int count, ColumnTraversal traversal) {
        std::vector<std::vector<QVariant>> data;
        for (int i = 1; i <= count; ++i)
            data.push_back({QStringLiteral("R%1").arg(i)});
        rows.setData({QStringLiteral("NOME")}, data);
        sub = band->add<SubReport>(QStringLiteral("ppSubReport3"));
        sub->setBounds(0, 0, mm(197.3), mm(5));
        ChildReport* child = sub->report();
        child->setDataPipeline(&rows);
        PageSetup setup;
        // As wide as the printable area of the master page and without side margins, so child
        // coordinates start at the left edge of the band.
        setup.paperWidth = mm(197.3);
        setup.marginLeft = setup.marginRight = 0;
        setup.columns = 2;
        setup.columnWidth = mm(90);
        setup.columnPositions = {0, mm(100)};
        setup.columnTraversal = traversal;
        child->setPageSetup(setup);
        Band* header = child->addBand(BandType::ColumnHeader);
        header->setHeight(mm(6));
        addLabel(header, QStringLiteral("hdr"), QStringLiteral("Nome"), 0, 0, 30, 5);
        Band* detail = child->addBand(BandType::Detail);
        detail->setHeight(mm(5));
        addField(detail, QStringLiteral("NOME"), 2, 0, 40, 5);
    }
};

TEST(Generator, TwoColumnSubReportFillsDownThenAcrossWithItsHeaderInEveryColumn) {
    TablePipeline master = groupedRows({{"A", 1}});
    SimpleReport r(&master);
    r.detail->setHeight(mm(5));
    // 160 rows at 49 a column: rows 1 to 49 and 50 to 98 on the first page, 99 to 147 and 148 to
    // 160 on the second.
    TwoColumnChild child(r.detail, 160, ColumnTraversal::TopToBottom);
    const Document& doc = r.report.generate();

    // The area below the 20 mm header is 254.3 mm: a 6 mm header and 49 rows per column.
    const int left = mm(6.35);
    const int top = mm(6.35 + 20);
    ASSERT_EQ(doc.pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        std::vector<int> headerX;
        for (const TextAt& t : textsOn(doc, page))
            if (t.text == QStringLiteral("Nome")) {
                // Compares with the first header of the document, so columns and pages must agree
                // on its height.
                EXPECT_EQ(t.baseline, find(doc, QStringLiteral("Nome"))[0].baseline);
                headerX.push_back(t.x);
            }
        EXPECT_EQ(headerX, (std::vector<int>{left, left + mm(100)})) << "page " << page + 1;
    }
    // Takes the first occurrence of the row; at(0) throws if there is none, so a missing row fails
    // the test instead of reading past the end.
    auto at = [&](int i) { return find(doc, QStringLiteral("R%1").arg(i)).at(0); };
    // Down the first column, then from the top of the second, then the next page.
    EXPECT_EQ(at(1).page, 0);
    EXPECT_EQ(at(1).x, left + mm(2));
    EXPECT_GT(at(1).baseline, top + mm(6));
    EXPECT_EQ(at(49).x, left + mm(2));
    EXPECT_EQ(at(49).baseline - at(1).baseline, 48 * mm(5));
    EXPECT_EQ(at(50).x, left + mm(100 + 2));
    EXPECT_EQ(at(50).baseline, at(1).baseline);
    EXPECT_EQ(at(98).page, 0);
    EXPECT_EQ(at(99).page, 1);
    EXPECT_EQ(at(99).x, left + mm(2));
    EXPECT_EQ(at(99).baseline, at(1).baseline);
    EXPECT_EQ(at(147).x, left + mm(2));
    EXPECT_EQ(at(148).x, left + mm(102));
    EXPECT_EQ(at(160).page, 1);
    // Every row printed once.
    for (int i = 1; i <= 160; ++i)
        ASSERT_EQ(find(doc, QStringLiteral("R%1").arg(i)).size(), 1u);
}

TEST(Generator, AcrossThenDownFillsRowsLeftToRight) {
    TablePipeline master = groupedRows({{"A", 1}});
    SimpleReport r(&master);
    TwoColumnChild child(r.detail, 5, ColumnTraversal::LeftToRight);
    // Moves the sub-report down 1 mm, so its designed bottom is at 6 mm, just where the label
    // below starts. The child grows beyond its 5 mm, and setShiftRelativeTo makes the label move
    // down by as much.
    child.sub->setTop(mm(1));
    addLabel(r.detail, QStringLiteral("lblAfter"), QStringLiteral("Depois"), 0, 6, 20, 2)
        ->setShiftRelativeTo(child.sub);
    const Document& doc = r.report.generate();
    auto at = [&](int i) { return find(doc, QStringLiteral("R%1").arg(i)).at(0); };
    const int left = mm(6.35);
    EXPECT_EQ(at(1).x, left + mm(2));
    EXPECT_EQ(at(2).x, left + mm(102));
    EXPECT_EQ(at(2).baseline, at(1).baseline);
    EXPECT_EQ(at(3).x, left + mm(2));
    EXPECT_EQ(at(3).baseline - at(1).baseline, mm(5));
    EXPECT_EQ(at(5).baseline - at(1).baseline, mm(10));
    // Both columns carry the header; the text below the sub-report follows its last row.
    EXPECT_EQ(find(doc, QStringLiteral("Nome")).size(), 2u);
    const TextAt after = find(doc, QStringLiteral("Depois")).at(0);
    // Page margin 6.35, page header 20, top of the sub-report 1, column header 6 and three rows of
    // 5: five items two abreast need three lines. The sum is 48.35 mm.
    const int childEnd = mm(6.35 + 20 + 1 + 6 + 15);
    EXPECT_GT(after.baseline, childEnd);
    EXPECT_LT(after.baseline, childEnd + mm(5));
}

// Ten 5 mm master rows, then a summary holding a 12-row sub-report (66 mm with its
// header): placed after 44 rows it would not fit, on a fresh page it does.
struct KeepTogetherCase {
    // master comes before r because r's initialiser takes its address. The 44 rows use 220 of
    // 254.3 mm, which leaves 34.3 mm for the summary: room for the 6 mm title and five child rows,
    // 31 mm, but not for the sixth.
    TablePipeline master = groupedRows({{"A", 44}});
    SimpleReport r{&master};
    TablePipeline childRows;
    SubReport* sub;

    KeepTogetherCase() {
        Band* summary = r.report.addBand(BandType::Summary);
        summary->setHeight(mm(5));
        sub = summary->add<SubReport>(QStringLiteral("ppSubReport1"));
        sub->setBounds(0, 0, mm(100), mm(5));
        std::vector<std::vector<QVariant>> rows;
        for (int i = 1; i <= 12; ++i)
            rows.push_back({QStringLiteral("T%1").arg(i)});
        childRows.setData({QStringLiteral("NOME")}, rows);
        ChildReport* child = sub->report();
        child->setDataPipeline(&childRows);
        Band* title = child->addBand(BandType::Title);
        title->setHeight(mm(6));
        addLabel(title, QStringLiteral("lblTotais"), QStringLiteral("Totais"), 0, 0, 40, 5);
        Band* d = child->addBand(BandType::Detail);
        d->setHeight(mm(5));
        addField(d, QStringLiteral("NOME"), 0, 0, 40, 5);
    }
};

TEST(Generator, KeepTogetherMovesABlockThatWouldSplitToTheNextPage) {
    // Without the setting the block splits after T5. split and kept own separate reports, so
    // generating the second leaves the first document intact for the checks further down.
    KeepTogetherCase split;
    const Document& a = split.r.report.generate();
    ASSERT_EQ(a.pageCount(), 2);
    EXPECT_EQ(pagesOf(a, QStringLiteral("Totais")), (std::vector<int>{0}));
    EXPECT_EQ(pagesOf(a, QStringLiteral("T12")), (std::vector<int>{1}));

    KeepTogetherCase kept;
    kept.sub->setKeepTogether(true);
    int titlePrints = 0;
    // Counts handler calls, not printed titles: the attempt on the first page is taken back, but
    // its handler has run. A handler with side effects therefore has to bear running twice.
    kept.sub->report()->title()->setBeforePrint([&](QObject*) { ++titlePrints; });
    const Document& b = kept.r.report.generate();
    ASSERT_EQ(b.pageCount(), 2);
    EXPECT_EQ(pagesOf(b, QStringLiteral("Totais")), (std::vector<int>{1}));
    EXPECT_EQ(pagesOf(b, QStringLiteral("T1")), (std::vector<int>{1}));
    EXPECT_EQ(pagesOf(b, QStringLiteral("T12")), (std::vector<int>{1}));
    EXPECT_EQ(pagesOf(a, QStringLiteral("T5")), (std::vector<int>{0}));
    EXPECT_EQ(pagesOf(a, QStringLiteral("T6")), (std::vector<int>{1}));
    // Matches T1 to T12 but neither "Totais" nor "Título", which does belong on the first page.
    const QRegularExpression row(QStringLiteral("^T\\d+$"));
    for (const TextAt& t : textsOn(b, 0))
        EXPECT_FALSE(row.match(t.text).hasMatch()) << t.text.toStdString();
    EXPECT_EQ(titlePrints, 2); // the block is printed again after the break
    // It starts at the top of the new page, right below the page header.
    EXPECT_LT(findOn(b, 1, QStringLiteral("Totais")).baseline, mm(6.35 + 20 + 5));
}

TEST(Generator, KeepTogetherSplitsABlockTooBigForAnyPage) {
    KeepTogetherCase big;
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= 60; ++i)
        rows.push_back({QStringLiteral("T%1").arg(i)});
    // Replaces the 12 rows set by the constructor. 6 + 60 * 5 = 306 mm exceeds the 254.3 mm of an
    // empty page, so the block moves to a new page once, prints 49 rows there and leaves 11 for
    // the next.
    big.childRows.setData({QStringLiteral("NOME")}, rows);
    big.sub->setKeepTogether(true);
    const Document& doc = big.r.report.generate();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(pagesOf(doc, QStringLiteral("Totais")), (std::vector<int>{1}));
    EXPECT_EQ(pagesOf(doc, QStringLiteral("T60")), (std::vector<int>{2}));
}

TEST(Generator, BlankWhenZeroAndDisplayFormats) {
    TablePipeline data;
    data.setData({QStringLiteral("V"), QStringLiteral("D")},
                 {{0.0, QDateTime(QDate(2024, 3, 4), QTime(7, 5, 9))},
                  {1234.5, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))},
                  {-0.004, QVariant()},
                  {-2.345, QDateTime(QDate(2024, 1, 2), QTime(0, 0))}});
    Report report;
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char('.');
    report.setFormatSettings(fs);
    report.setDataPipeline(&data);
    Band* detail = report.addBand(BandType::Detail);
    detail->setHeight(mm(5));
    auto* plain = addField(detail, QStringLiteral("V"), 0, 0, 30, 5);
    plain->setObjectName(QStringLiteral("plain"));
    auto* blank = detail->add<DBText>(QStringLiteral("blank"));
    blank->setDataField(QStringLiteral("V"));
    blank->setBounds(mm(40), 0, mm(30), mm(5));
    // The test for zero is on the value, not on the printed text: 0.0 leaves the cell empty,
    // -0.004 is printed as "0,00".
    blank->setBlankWhenZero(true);
    blank->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    auto* date = addField(detail, QStringLiteral("D"), 80, 0, 50, 5);
    date->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    const Document& doc = report.generate();

    // Collects, in row order, the texts that start within 10 mm of a column's left edge. A blank
    // cell adds no entry, so a column can be shorter than the four rows.
    auto column = [&](double x) {
        QStringList out;
        for (const TextAt& t : textsOn(doc, 0))
            if (t.x >= mm(6.35 + x) && t.x < mm(6.35 + x + 10))
                out << t.text;
        return out;
    };
    EXPECT_EQ(column(0), (QStringList{"0", "1234,5", "-0,004", "-2,345"}));
    EXPECT_EQ(column(40), (QStringList{"1.234,50", "0,00", "-2,35"}));
    // The row without a date has no entry here, and the explicit format writes out midnight in
    // full.
    EXPECT_EQ(column(80),
              (QStringList{"04/03/2024 07:05:09", "31/12/2024 23:59:58", "02/01/2024 00:00:00"}));
}

TEST(Generator, BeforePrintColoursOneRowWithoutLeakingToTheNext) {
    test::SampleReport sample(1, {6});
    const Document& doc = sample.report.generate();
    // Row 4 is the one with anomalies: red cell, white text; the rows after it are white
    // with black text again.
    std::vector<PageItem> cells;
    // The status cells are told from other rectangles by having a fill and the exact width of the
    // status cell.
    for (const PageItem& item : rectsOn(doc, 0))
        if ((item.flags & PageItem::HasFill) && item.w == sample.statusCell->width())
            cells.push_back(item);
    ASSERT_EQ(cells.size(), 6u);
    const QRgb red = QColor(Qt::red).rgba();
    const QRgb white = QColor(Qt::white).rgba();
    const QRgb black = QColor(Qt::black).rgba();
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool anomaly = i == 3;
        EXPECT_EQ(cells[i].fill, anomaly ? red : white) << "row " << i + 1;
        int texts = 0;
        for (const TextAt& t : textsOn(doc, 0))
            if (t.x >= cells[i].x && t.x < cells[i].x + cells[i].w && t.baseline > cells[i].y &&
                t.baseline < cells[i].y + cells[i].h) {
                EXPECT_EQ(t.color, anomaly ? white : black) << "row " << i + 1;
                ++texts;
            }
        // Guards against an empty check: without a text in the cell the colour comparison would
        // not run at all.
        EXPECT_GE(texts, 1) << "row " << i + 1;
    }
}

TEST(Generator, CalculatedSumsPerGroupAndForTheWholeReport) {
    TablePipeline data;
    data.setData({QStringLiteral("G"), QStringLiteral("Q")},
                 {{"A", 1}, {"A", 2}, {"B", 10}, {"B", 20}, {"B", 30}, {"C", QVariant()}});
    Report report;
    // Default settings, hence the '.' in "63.00" and "12.6" below.
    report.setFormatSettings(FormatSettings());
    report.setDataPipeline(&data);
    Band* detail = report.addBand(BandType::Detail);
    detail->setHeight(mm(5));
    Group* group = report.addGroup(QStringLiteral("G"));
    group->footer()->setHeight(mm(5));
    auto* groupSum = group->footer()->add<DBCalc>(QStringLiteral("groupSum"));
    groupSum->setDataField(QStringLiteral("Q"));
    // Starts the sum afresh for each G. The calculations in the summary have no reset group and
    // run over the whole report.
    groupSum->setResetGroup(group);
    groupSum->setBounds(0, 0, mm(20), mm(5));
    auto* groupCount = group->footer()->add<DBCalc>(QStringLiteral("groupCount"));
    // No field is set: the count goes by records, so C counts 1 although its Q is empty.
    groupCount->setCalcType(CalcType::Count);
    groupCount->setResetGroup(group);
    groupCount->setBounds(mm(30), 0, mm(20), mm(5));
    Band* summary = report.addBand(BandType::Summary);
    summary->setHeight(mm(5));
    auto* total = summary->add<DBCalc>(QStringLiteral("total"));
    total->setDataField(QStringLiteral("Q"));
    total->setDisplayFormat(QStringLiteral("#,0.00"));
    total->setBounds(mm(60), 0, mm(20), mm(5));
    auto* average = summary->add<DBCalc>(QStringLiteral("average"));
    average->setDataField(QStringLiteral("Q"));
    average->setCalcType(CalcType::Average);
    average->setBounds(mm(90), 0, mm(20), mm(5));
    auto* blankMax = summary->add<DBCalc>(QStringLiteral("max"));
    blankMax->setDataField(QStringLiteral("Q"));
    blankMax->setCalcType(CalcType::Max);
    blankMax->setBounds(mm(120), 0, mm(20), mm(5));
    const Document& doc = report.generate();
    QStringList texts;
    for (const TextAt& t : textsOn(doc, 0))
        texts << t.text;
    // Sum and count per group footer, then total, average and maximum. The empty Q of C adds
    // nothing to the sums and is left out of the average: 63 / 5 = 12.6, not 63 / 6 = 10.5.
    EXPECT_EQ(texts, (QStringList{"3", "2", "60", "3", "0", "1", "63.00", "12.6", "30"}));
    EXPECT_EQ(total->value(), 63.0);
}

TEST(Generator, GroupFooterPrintsWhileThePipelineIsStillOnTheGroupsLastRecord) {
    TablePipeline data = groupedRows({{"A", 2}, {"B", 3}});
    SimpleReport r(&data);
    Group* group = r.report.addGroup(QStringLiteral("G"));
    group->footer()->setHeight(mm(5));
    addField(group->footer(), QStringLiteral("ITEM"), 100, 0, 30, 5);
    QStringList seenInFooter;
    // The end of a group shows only in the next record, yet the handler must see the old one: A-2,
    // not B-1.
    group->footer()->setBeforePrint(
        [&](QObject*) { seenInFooter << data.value(QStringLiteral("ITEM")).toString(); });
    const Document& doc = r.report.generate();
    EXPECT_EQ(seenInFooter, (QStringList{"A-2", "B-3"}));
    // Once in its own row and once in the footer, so the printed field reads the same record as
    // the handler.
    EXPECT_EQ(find(doc, QStringLiteral("B-3")).size(), 2u);
}

TEST(Generator, WordWrappedRegionGrowsItsRowAndStretchingCellsFollow) {
    test::SampleReport sample(1, {12});
    const Document& doc = sample.report.generate();
    // Rows whose destinations text takes two lines are taller; the coloured cell and the
    // boxes beside it grow with them, and the next row starts below.
    std::vector<PageItem> cells;
    for (const PageItem& item : rectsOn(doc, 0))
        if (item.w == sample.statusCell->width() && (item.flags & PageItem::HasFill))
            cells.push_back(item);
    ASSERT_EQ(cells.size(), 12u);
    const int oneLine = mm(3.2);
    bool sawTall = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_GE(cells[i].h, oneLine);
        if (cells[i].h > oneLine)
            sawTall = true;
        if (i + 1 < cells.size()) {
            // No gap and no overlap: growth of one row pushes the next down by the same amount.
            EXPECT_EQ(cells[i + 1].y, cells[i].y + cells[i].h);
        }
        int boxesOfRow = 0;
        // Outlined rectangles with the same top and height as the cell are the boxes of its row;
        // one that failed to stretch would miss the height test and lower the count below 8.
        for (const PageItem& item : rectsOn(doc, 0))
            if (item.y == cells[i].y && item.h == cells[i].h && item.penWidth > 0)
                ++boxesOfRow;
        EXPECT_EQ(boxesOfRow, 8) << "row " << i + 1;
    }
    // Without a taller row in the data the checks above would prove nothing about growth.
    EXPECT_TRUE(sawTall);
}

TEST(Generator, HandlersChangeVisibilityAndCaptionsPerPrint) {
    TablePipeline data = groupedRows({{"A", 3}});
    SimpleReport r(&data);
    auto* flag = addLabel(r.detail, QStringLiteral("lblFlag"), QStringLiteral("!"), 100, 0, 10, 5);
    auto* caption = addLabel(r.detail, QStringLiteral("lblCaption"), QString(), 120, 0, 40, 5);
    r.detail->setBeforePrint([&](QObject*) {
        const QString item = data.value(QStringLiteral("ITEM")).toString();
        // Assigned for each row, true on A-2 and false on the others, so one "!" is printed.
        flag->setVisible(item == QStringLiteral("A-2"));
        caption->setCaption(QStringLiteral("linha ") + item);
    });
    Band* summary = r.report.addBand(BandType::Summary);
    summary->setHeight(mm(5));
    addLabel(summary, QStringLiteral("lblSummary"), QStringLiteral("Resumo"), 0, 0, 20, 5);
    // The band hides itself in its own handler, so the handler has to run before the decision
    // whether to print; sender is the band itself, which makes the cast valid.
    summary->setBeforePrint(
        [&](QObject* sender) { static_cast<Band*>(sender)->setVisible(false); });
    const Document& doc = r.report.generate();
    EXPECT_EQ(find(doc, QStringLiteral("!")).size(), 1u);
    EXPECT_EQ(find(doc, QStringLiteral("!"))[0].baseline,
              find(doc, QStringLiteral("A-2"))[0].baseline);
    EXPECT_EQ(find(doc, QStringLiteral("linha A-3")).size(), 1u);
    EXPECT_TRUE(find(doc, QStringLiteral("Resumo")).empty());
}

TEST(Generator, ImagesAreCentredAndKeepTheirAspectRatio) {
    Report report;
    Band* header = report.addBand(BandType::PageHeader);
    header->setHeight(mm(20));
    auto* image = header->add<Image>(QStringLiteral("ppImage1"));
    // The picture is 3 to 1, so the width is the limit: 45 mm wide gives 15 mm high, and centring
    // splits the 1.4 mm left over into 0.7 above and below.
    image->setBounds(0, 0, mm(45), mm(16.4));
    image->setCenter(true);
    image->setStretch(true);
    image->setPicture(test::sampleLogo()); // 240 x 80
    const Document& doc = report.generate();
    // items refers into the page, so first has to stay in scope as long as items is used.
    const auto first = doc.page(0);
    const auto& items = first->items;
    const auto it = std::find_if(items.begin(), items.end(),
                                 [](const PageItem& i) { return i.kind == ItemKind::Image; });
    ASSERT_NE(it, items.end());
    EXPECT_EQ(it->w, mm(45));
    EXPECT_NEAR(it->h, mm(15), 1);
    EXPECT_EQ(it->x, mm(6.35));
    EXPECT_NEAR(it->y, mm(6.35 + 0.7), 1);

    image->clearPicture();
    const Document& empty = report.generate();
    const auto emptyFirst = empty.page(0);
    EXPECT_EQ(std::count_if(emptyFirst->items.begin(), emptyFirst->items.end(),
                            [](const PageItem& i) { return i.kind == ItemKind::Image; }),
              0);
}

TEST(Generator, AutoSizedRightAlignedTextWidensToTheLeft) {
    Report report;
    Band* header = report.addBand(BandType::PageHeader);
    header->setHeight(mm(10));
    auto* sif =
        addLabel(header, QStringLiteral("ppSIF"), QStringLiteral("SIF 1234"), 100, 0, 10, 5);
    // The box ends at 110 mm. Right alignment holds that edge, so the extra width goes to the left
    // and the text starts before 100 mm.
    sif->setAlignment(HAlign::Right);
    sif->setAutoSize(true);
    sif->setBackground(Qt::yellow);
    const Document& doc = report.generate();
    const TextAt t = findOn(doc, 0, QStringLiteral("SIF 1234"));
    EXPECT_NEAR(t.x + t.width, mm(6.35 + 110), 2);
    EXPECT_GT(t.width, mm(10));
    const auto rects = rectsOn(doc, 0);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, t.x);
    EXPECT_EQ(rects[0].w, t.width);
}

TEST(Generator, SampleRegisterLaysOutEveryPart) {
    test::SampleReport sample(2, {20, 130, 15});
    const Document& doc = sample.report.generate();
    ASSERT_TRUE(doc.isComplete());
    const int pages = doc.pageCount();
    for (int p = 0; p < pages; ++p) {
        findOn(doc, p, QStringLiteral("Registro de pH em Meias Carcaças"));
        findOn(doc, p, QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages));
    }
    // The legend is nested in the totals: each chamber's footer has both, legend after.
    const auto totals = find(doc, QStringLiteral("Total de Meias Carcaças"));
    const auto legends = find(doc, QStringLiteral("Legenda"));
    ASSERT_EQ(totals.size(), 2u);
    ASSERT_EQ(legends.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(totals[i].page, legends[i].page);
        EXPECT_GT(legends[i].baseline, totals[i].baseline);
    }
    // The chamber header, with its lots grid, on every page of the chamber.
    int chamberPages = 0;
    for (int p = 0; p < pages; ++p) {
        const auto texts = textsOn(doc, p);
        const bool chamber = std::any_of(texts.begin(), texts.end(), [](const TextAt& t) {
            return t.text == QStringLiteral("CÂMARA 101");
        });
        const bool lot = std::any_of(texts.begin(), texts.end(), [](const TextAt& t) {
            return t.text == QStringLiteral("500");
        });
        // Both or neither: a header reprinted without its lots, or the reverse, fails.
        EXPECT_EQ(chamber, lot) << "page " << p + 1;
        chamberPages += chamber;
    }
    // At least two, so that a header on a continuation page was really seen.
    EXPECT_GE(chamberPages, 2);
    EXPECT_EQ(sample.groupHeaderPrints, pages);
    // Zero lots and zero hours are blank.
    EXPECT_TRUE(find(doc, QStringLiteral("0")).empty());
    EXPECT_TRUE(find(doc, QStringLiteral("0,00")).empty());
}

} // namespace
} // namespace rpt
