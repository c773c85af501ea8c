#include "platform/reporting/viewer/Viewer.h"

#include "SyntheticReport.h"
#include "platform/reporting/PrintDialog.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace rpt {
namespace {

using test::SyntheticReport;

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::application();
        viewer = std::make_unique<Viewer>(nullptr, QStringLiteral("ppViewer1"));
        viewer->resize(900, 600);
        viewer->show();
    }
    void TearDown() override { PrintDialog::setAnswerHook({}); }

    // Lets the scroll area show or hide its bars after a change of ranges.
    static void settle() { QApplication::processEvents(); }

    // The colour of a viewport pixel as drawn.
    QColor pixel(int x, int y) const {
        return viewer->viewport()->grab().toImage().pixelColor(x, y);
    }

    std::unique_ptr<Viewer> viewer;
};

TEST_F(ViewerTest, WithoutPagesShowsGroundOnlyAndIgnoresPaging) {
    SyntheticReport r(3);
    viewer->SetReport(&r.report);
    QSignalSpy pages(viewer.get(), &Viewer::pageChanged);
    viewer->NextPage();
    viewer->LastPage();
    viewer->GotoPage(2);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    EXPECT_EQ(viewer->pageCount(), 0);
    EXPECT_TRUE(viewer->pageRect().isEmpty());
    EXPECT_EQ(pixel(450, 300), viewer->backgroundColor());
}

TEST_F(ViewerTest, FollowsGenerationFirstPageThenPageDescription) {
    SyntheticReport r(4);
    viewer->SetReport(&r.report);
    QStringList statuses;
    QObject listening; // ends the connection before the list goes
    QObject::connect(viewer.get(), &Viewer::statusChanged, &listening,
                     [&] { statuses << viewer->Status(); });
    QSignalSpy pages(viewer.get(), &Viewer::pageChanged);
    r.report.generate();
    ASSERT_EQ(viewer->pageCount(), 4);
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    EXPECT_GE(pages.count(), 1);
    // The engine's progress went by on the way.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Gerando página 3")))
        << statuses.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(viewer->Status(), QStringLiteral("Página 1 de 4"));
    viewer->LastPage();
    EXPECT_EQ(viewer->Status(), QStringLiteral("Página 4 de 4"));
}

// Requests and where they end, from page 2 of 5.
struct PagingCase {
    const char* name;
    std::function<void(Viewer&)> request;
    int expectedPage;
    bool signalled;
};
void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewerPagingTest : public ViewerTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ViewerPagingTest, EndsOnThePageAndTellsWhenItMoved) {
    SyntheticReport r(5);
    viewer->SetReport(&r.report);
    r.report.generate();
    viewer->GotoPage(2);
    ASSERT_EQ(viewer->AbsolutePageNo(), 2);
    QSignalSpy pages(viewer.get(), &Viewer::pageChanged);
    GetParam().request(*viewer);
    EXPECT_EQ(viewer->AbsolutePageNo(), GetParam().expectedPage);
    EXPECT_EQ(pages.count() > 0, GetParam().signalled);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ViewerPagingTest,
    ::testing::Values(PagingCase{"First", [](Viewer& v) { v.FirstPage(); }, 1, true},
                      PagingCase{"Prior", [](Viewer& v) { v.PriorPage(); }, 1, true},
                      PagingCase{"Next", [](Viewer& v) { v.NextPage(); }, 3, true},
                      PagingCase{"Last", [](Viewer& v) { v.LastPage(); }, 5, true},
                      PagingCase{"GotoSame", [](Viewer& v) { v.GotoPage(2); }, 2, false},
                      PagingCase{"GotoBeyond", [](Viewer& v) { v.GotoPage(99); }, 5, true},
                      PagingCase{"GotoZero", [](Viewer& v) { v.GotoPage(0); }, 1, true},
                      PagingCase{"GotoNegative", [](Viewer& v) { v.GotoPage(-3); }, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, RequestBeyondTheEndSignalsEvenWhenThePageStays) {
    SyntheticReport r(2);
    viewer->SetReport(&r.report);
    r.report.generate();
    viewer->LastPage();
    QSignalSpy pages(viewer.get(), &Viewer::pageChanged);
    viewer->NextPage(); // nothing after the last page: it stays, its sender learns so
    EXPECT_EQ(viewer->AbsolutePageNo(), 2);
    EXPECT_EQ(pages.count(), 1);
}

TEST_F(ViewerTest, PageWidthFillsTheViewWithDeadSpaceAround) {
    SyntheticReport r(2);
    viewer->SetReport(&r.report);
    r.report.generate();
    settle();
    ASSERT_EQ(viewer->ZoomSetting(), Viewer::zsPageWidth);
    const QRect page = viewer->pageRect();
    const int viewWidth = viewer->viewport()->width();
    EXPECT_EQ(page.left(), 30);
    EXPECT_NEAR(page.right() + 1 + 30, viewWidth, 1);
    EXPECT_EQ(page.top(), 30);
    // Portrait at page width is taller than the view: the page scrolls.
    EXPECT_GT(viewer->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(viewer->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(pixel(10, 10), viewer->backgroundColor());
    EXPECT_EQ(pixel(page.left() + 3, page.top() + 3), viewer->pageColor());

    // The bottom position puts the lower dead space at the bottom of the view.
    QScrollBar* v = viewer->verticalScrollBar();
    v->setValue(v->maximum());
    EXPECT_EQ(viewer->pageRect().bottom() + 1 + 30, viewer->viewport()->height());
}

TEST_F(ViewerTest, WholePageFitsInsideTheDeadSpace) {
    SyntheticReport r(1);
    viewer->SetReport(&r.report);
    r.report.generate();
    viewer->SetZoomSetting(Viewer::zsWholePage);
    settle();
    const QRect page = viewer->pageRect();
    const QRect view = viewer->viewport()->rect();
    EXPECT_TRUE(view.adjusted(29, 29, -29, -29).contains(page));
    EXPECT_EQ(page.top(), 30);
    EXPECT_NEAR(page.height(), view.height() - 60, 1); // a portrait page fills the height
    EXPECT_NEAR(page.center().x(), view.center().x(), 1);
    EXPECT_EQ(viewer->verticalScrollBar()->maximum(), 0);
}

TEST_F(ViewerTest, PercentageIsTheRealSizeAtNinetySixDpi) {
    SyntheticReport r(1);
    viewer->SetReport(&r.report);
    r.report.generate();
    for (const int percent : {10, 50, 100, 150}) {
        viewer->SetZoomPercentage(percent);
        EXPECT_EQ(viewer->ZoomSetting(), Viewer::zsPercentage);
        EXPECT_NEAR(viewer->pageRect().width(), 210.0 / 25.4 * 96 * percent / 100, 1) << percent;
    }
    // At 150 % the page is wider than the view: the horizontal bar takes over.
    settle();
    EXPECT_GT(viewer->horizontalScrollBar()->maximum(), 0);
    viewer->horizontalScrollBar()->setValue(40);
    EXPECT_EQ(viewer->pageRect().left(), 30 - 40);
}

TEST_F(ViewerTest, DrawsThePageInViewWithItsText) {
    SyntheticReport r(3);
    viewer->SetReport(&r.report);
    r.report.generate();
    viewer->SetZoomPercentage(100);
    auto darkPixels = [&] {
        const QImage image = viewer->viewport()->grab().toImage();
        const QRect page = viewer->pageRect() & image.rect();
        int dark = 0;
        for (int y = page.top(); y <= page.bottom(); ++y)
            for (int x = page.left(); x <= page.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const QImage first = viewer->viewport()->grab().toImage();
    EXPECT_GT(darkPixels(), 200); // the title and the rows are there
    viewer->NextPage();
    const QImage second = viewer->viewport()->grab().toImage();
    EXPECT_NE(first, second); // another page, other row numbers
}

TEST_F(ViewerTest, FailedGenerationLeavesNoPagesBehind) {
    SyntheticReport r(4);
    viewer->SetReport(&r.report);
    r.onRow = [](int row) {
        if (row == 120)
            throw std::runtime_error("falhou");
    };
    EXPECT_THROW(r.report.generate(), std::runtime_error);
    EXPECT_EQ(viewer->pageCount(), 0);
    EXPECT_TRUE(viewer->pageRect().isEmpty());
    viewer->NextPage();
    viewer->grab(); // paints without the dropped pages
    r.onRow = {};
    r.report.generate();
    EXPECT_EQ(viewer->pageCount(), 4);
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
}

TEST_F(ViewerTest, ReportDestroyedWhileShown) {
    auto r = std::make_unique<SyntheticReport>(2);
    viewer->SetReport(&r->report);
    r->report.generate();
    r.reset();
    EXPECT_EQ(viewer->Report(), nullptr);
    EXPECT_EQ(viewer->pageCount(), 0);
    viewer->NextPage();
    viewer->grab();
}

TEST_F(ViewerTest, PrintOffersThePageInViewAndWritesTheChosenFile) {
    SyntheticReport r(3);
    viewer->SetReport(&r.report);
    r.report.generate();
    viewer->GotoPage(2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pagina.pdf"));
    int asked = 0;
    PrintDialog::setAnswerHook([&](const PrintSettings& proposed) {
        ++asked;
        EXPECT_EQ(proposed.range.current, 2);
        PrintSettings chosen = proposed;
        chosen.toFile = true;
        chosen.fileType = FileType::Pdf;
        chosen.fileName = file;
        chosen.range.kind = PageRange::Kind::Current;
        return std::optional<PrintSettings>(chosen);
    });
    EXPECT_TRUE(viewer->Print());
    EXPECT_EQ(asked, 1);
    EXPECT_GT(QFile(file).size(), 0);
    // Printing did not regenerate: the pages and the page in view stay.
    EXPECT_EQ(viewer->AbsolutePageNo(), 2);
    // The status line says where the file went.
    EXPECT_EQ(viewer->Status(), QStringLiteral("Arquivo gravado: %1").arg(file));

    PrintDialog::setAnswerHook([](const PrintSettings&) { return std::optional<PrintSettings>(); });
    EXPECT_FALSE(viewer->Print());
}

TEST_F(ViewerTest, PrintBeforeGenerationGeneratesForThePrinter) {
    SyntheticReport r(2);
    viewer->SetReport(&r.report);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tudo.pdf"));
    PrintDialog::setAnswerHook([&](const PrintSettings& proposed) {
        PrintSettings chosen = proposed;
        chosen.toFile = true;
        chosen.fileType = FileType::Pdf;
        chosen.fileName = file;
        return std::optional<PrintSettings>(chosen);
    });
    EXPECT_TRUE(viewer->Print());
    EXPECT_GT(QFile(file).size(), 0);
    EXPECT_EQ(viewer->pageCount(), 2);
}

} // namespace
} // namespace rpt
