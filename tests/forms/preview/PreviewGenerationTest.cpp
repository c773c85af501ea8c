// The preview while its report is being generated: the window answers between pages, closing
// stops the engine, printing waits for the last page, and the wheel pages on.
#include "forms/TCF_Preview7.h"
#include "forms/TNumEdit.h"
#include "platform/reporting/PrintDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "tests/platform/reporting/viewer/SyntheticReport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace {

using rpt::Viewer;
using rpt::test::SyntheticReport;

// Row 110 prints on page 3: pages 1 and 2 are complete when it is reached.
constexpr int kRowOnPage3 = 110;

class PreviewGenerationTest : public ::testing::Test {
protected:
    void SetUp() override { ui::application(); }
    void TearDown() override {
        form.reset();
        rpt::PrintDialog::setAnswerHook({});
    }

    // Shows the preview over a report of `pages` pages; `action` runs through the event loop
    // the first time the engine reaches row `atRow` (a queued call, as a user's click would
    // come).
    void show(int pages, int atRow = 0, std::function<void()> action = {}) {
        report = std::make_unique<SyntheticReport>(pages);
        report->onRow = [this, atRow, action, once = true](int row) mutable {
            lastRow = row;
            if (row == atRow && action && std::exchange(once, false))
                QMetaObject::invokeMethod(form.get(), action, Qt::QueuedConnection);
        };
        generations =
            std::make_unique<QSignalSpy>(&report->report, &rpt::Report::generationStarted);
        form = std::make_unique<forms::TCF_Preview7>();
        // Every band gives the loop a turn: the test does not depend on the machine's speed.
        form->setInterleaveInterval(0);
        form->resize(941, 658);
        form->ppViewer1->SetReport(&report->report);
        // Not waited for here: a test's action may close the window before it is seen active.
        form->show();
        form->activateWindow();
    }
    bool waitForEnd() {
        return QTest::qWaitFor(
            [this] { return generations->count() > 0 && !report->report.isGenerating(); });
    }

    Viewer& viewer() const { return *form->ppViewer1; }
    int box() const { return static_cast<int>(form->NumEdit1->Value()); }

    ui::MessageRecorder messages;
    std::unique_ptr<SyntheticReport> report;
    std::unique_ptr<QSignalSpy> generations;
    std::unique_ptr<forms::TCF_Preview7> form;
    int lastRow = 0;
};

TEST_F(PreviewGenerationTest, WindowPagesWhileLaterPagesAreMade) {
    struct Seen {
        bool generating = false;
        int pages = 0;
        int pageAfterLast = 0;
        int box = 0;
        QString status;
        Qt::CursorShape cursor = Qt::ArrowCursor;
    } seen;
    show(20, kRowOnPage3, [&] {
        seen.generating = report->report.isGenerating();
        seen.pages = viewer().pageCount();
        seen.status = form->L_Status->text();
        seen.cursor = viewer().cursor().shape();
        QTest::mouseClick(form->SpeedButton6, Qt::LeftButton); // last page
        seen.pageAfterLast = viewer().AbsolutePageNo();
        seen.box = box();
    });
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(seen.generating);
    // Only complete pages are shown: the third is still being laid out.
    EXPECT_EQ(seen.pages, 2);
    EXPECT_EQ(seen.pageAfterLast, 2);
    EXPECT_EQ(seen.box, 2);
    EXPECT_EQ(seen.status, QStringLiteral("Gerando página 3"));
    EXPECT_EQ(seen.cursor, Qt::BusyCursor);

    EXPECT_TRUE(form->Executed);
    EXPECT_EQ(viewer().pageCount(), 20);
    EXPECT_EQ(viewer().AbsolutePageNo(), 2); // where the user went
    EXPECT_EQ(form->L_Status->text(), QStringLiteral("Página 2 de 20"));
    EXPECT_EQ(viewer().cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(generations->count(), 1);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PreviewGenerationTest, ClosingStopsTheEngine) {
    show(20, kRowOnPage3, [&] { QTest::mouseClick(form->B_Sair, Qt::LeftButton); });
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(form->isVisible());
    ASSERT_NE(report->report.document(), nullptr);
    EXPECT_TRUE(report->report.document()->isCancelled());
    EXPECT_LT(lastRow, 4 * SyntheticReport::kRowsPerPage);
    EXPECT_FALSE(form->Executed);
    EXPECT_TRUE(messages.messages().empty());

    // Shown again, it generates the whole report.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Executed; }));
    EXPECT_EQ(viewer().pageCount(), 20);
    EXPECT_EQ(generations->count(), 2);
}

TEST_F(PreviewGenerationTest, PrintAskedMeanwhileWaitsForTheLastPage) {
    int asked = 0;
    bool completeWhenAsked = false;
    int pagesWhenAsked = 0;
    rpt::PrintDialog::setAnswerHook([&](const rpt::PrintSettings&) {
        ++asked;
        const rpt::Document* doc = report->report.document();
        completeWhenAsked = doc && doc->isComplete() && !report->report.isGenerating();
        pagesWhenAsked = doc ? doc->pageCount() : 0;
        return std::optional<rpt::PrintSettings>(); // cancelled
    });
    show(8, kRowOnPage3, [&] { QTest::mouseClick(form->B_Imprime, Qt::LeftButton); });
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked > 0; }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(completeWhenAsked);
    EXPECT_EQ(pagesWhenAsked, 8);
    EXPECT_EQ(generations->count(), 1); // the pages made for the screen, not a new run
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PreviewGenerationTest, PageCountOfAPageShownEarlyIsFilledIn) {
    // The footer says "Página 1 de ?" while the count is unknown.
    QImage early;
    const auto footer = [this] {
        viewer().verticalScrollBar()->setValue(viewer().verticalScrollBar()->maximum());
        return viewer().viewport()->grab().toImage();
    };
    show(3, kRowOnPage3, [&] { early = footer(); });
    ASSERT_TRUE(waitForEnd());
    QApplication::processEvents();
    const QImage final = footer();
    ASSERT_FALSE(early.isNull());
    EXPECT_NE(early, final);
    // What is shown at the end is the page as drawn afresh.
    viewer().NextPage();
    viewer().PriorPage();
    EXPECT_EQ(footer(), final);
}

struct WheelCase {
    const char* name;
    int page;  // page shown before
    int at;    // bar before: 0 top, 1 middle, 2 bottom
    int delta; // wheel angle (negative turns toward the user: down the page)
    int pageAfter;
    int atAfter; // as `at`; 3: moved from the middle toward the bottom, 4: toward the top
};
void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewWheelTest : public PreviewGenerationTest,
                         public ::testing::WithParamInterface<WheelCase> {};

TEST_P(PreviewWheelTest, GoesOnAcrossPages) {
    const WheelCase& c = GetParam();
    show(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Executed; }));
    QScrollBar& bar = *viewer().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    viewer().GotoPage(c.page);
    const int middle = bar.maximum() / 2;
    bar.setValue(c.at == 0 ? 0 : c.at == 1 ? middle : bar.maximum());
    const QPointF pos(50, 50);
    QWheelEvent wheel(pos, viewer().viewport()->mapToGlobal(pos), QPoint(), QPoint(0, c.delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer().viewport(), &wheel);
    EXPECT_EQ(viewer().AbsolutePageNo(), c.pageAfter);
    EXPECT_EQ(box(), c.pageAfter);
    switch (c.atAfter) {
    case 0:
        EXPECT_EQ(bar.value(), 0);
        break;
    case 2:
        EXPECT_EQ(bar.value(), bar.maximum());
        break;
    case 3:
        EXPECT_GT(bar.value(), middle);
        break;
    case 4:
        EXPECT_LT(bar.value(), middle);
        break;
    default:
        FAIL();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewWheelTest,
                         ::testing::Values(WheelCase{"DownAtBottom", 2, 2, -120, 3, 0},
                                           WheelCase{"UpAtTop", 2, 0, 120, 1, 2},
                                           WheelCase{"DownInside", 2, 1, -120, 2, 3},
                                           WheelCase{"UpInside", 2, 1, 120, 2, 4},
                                           WheelCase{"DownAtBottomOfLast", 3, 2, -120, 3, 2},
                                           WheelCase{"UpAtTopOfFirst", 1, 0, 120, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
