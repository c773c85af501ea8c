#include "forms/TCF_Preview7.h"
#include "forms/TNumEdit.h"
#include "platform/reporting/PrintDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "tests/platform/reporting/viewer/SyntheticReport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace {

using rpt::Viewer;
using rpt::test::SyntheticReport;

// The preview shown non-modally over a synthetic report, as Execute shows it (without its
// modal loop, so the test drives it).
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { ui::application(); }
    void TearDown() override {
        form.reset();
        rpt::PrintDialog::setAnswerHook({});
    }

    void open(int pages) {
        report = std::make_unique<SyntheticReport>(pages);
        generations =
            std::make_unique<QSignalSpy>(&report->report, &rpt::Report::generationStarted);
        form = std::make_unique<forms::TCF_Preview7>();
        form->resize(941, 658);
        form->ppViewer1->SetReport(&report->report);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The pages are made once the window is on screen.
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->Executed; }));
        QApplication::processEvents();
    }

    Viewer& viewer() const { return *form->ppViewer1; }
    QScrollBar& bar() const { return *form->ppViewer1->verticalScrollBar(); }
    int box() const { return static_cast<int>(form->NumEdit1->Value()); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), mods);
    }
    void chooseZoom(int item) {
        form->AdrockComboBox1->setFocus();
        form->AdrockComboBox1->setCurrentIndex(item);
        emit form->AdrockComboBox1->activated(item);
        QApplication::processEvents();
    }

    ui::MessageRecorder messages;
    ui::BeepCounter beeps;
    std::unique_ptr<SyntheticReport> report;
    std::unique_ptr<QSignalSpy> generations;
    std::unique_ptr<forms::TCF_Preview7> form;
};

TEST_F(PreviewTest, OpensOnTheFirstPageAtPageWidthGeneratedOnce) {
    open(4);
    EXPECT_EQ(QApplication::focusWidget(), form->NumEdit1);
    EXPECT_TRUE(form->Executed);
    EXPECT_EQ(generations->count(), 1);
    EXPECT_EQ(viewer().pageCount(), 4);
    EXPECT_EQ(viewer().AbsolutePageNo(), 1);
    EXPECT_EQ(box(), 1);
    EXPECT_EQ(viewer().ZoomSetting(), Viewer::zsPageWidth);
    EXPECT_EQ(form->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    EXPECT_EQ(form->L_Status->text(), QStringLiteral("Página 1 de 4"));
    EXPECT_TRUE(messages.messages().empty());

    // Leaving the box and coming back does not generate again.
    form->AdrockComboBox1->setFocus();
    form->NumEdit1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(generations->count(), 1);
}

// The selection printed nothing: the empty report stays on screen (its one page with the
// headings) and the status line says why it is empty, also after a print was cancelled.
TEST_F(PreviewTest, AnEmptySelectionIsToldInTheStatusLine) {
    const QString notice = QStringLiteral("Nenhuma meia carcaça para a seleção escolhida");
    open(0);
    EXPECT_EQ(viewer().pageCount(), 1);
    EXPECT_EQ(form->L_Status->text(), notice);
    rpt::PrintDialog::setAnswerHook(
        [](const rpt::PrintSettings&) { return std::optional<rpt::PrintSettings>(); });
    form->B_Imprime->click();
    EXPECT_EQ(form->L_Status->text(), notice);
    EXPECT_TRUE(messages.messages().empty());

    // Records again: the status line is the page's again.
    report->data.setData({QStringLiteral("N"), QStringLiteral("ITEM")},
                         {{1, QStringLiteral("Linha 1")}});
    form->hide();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return generations->count() == 2 && form->Executed; }));
    QApplication::processEvents();
    EXPECT_EQ(form->L_Status->text(), QStringLiteral("Página 1 de 1"));
}

TEST_F(PreviewTest, FailedGenerationIsShownAndRetriedOnTheNextEntry) {
    report = std::make_unique<SyntheticReport>(3);
    bool fail = true;
    report->onRow = [&](int row) {
        if (fail && row == 60)
            throw std::runtime_error("Falha ao ler os dados");
    };
    form = std::make_unique<forms::TCF_Preview7>();
    form->ppViewer1->SetReport(&report->report);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.messages().empty(); }));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Falha ao ler os dados."));
    EXPECT_FALSE(form->Executed);
    EXPECT_EQ(viewer().pageCount(), 0);

    fail = false;
    form->AdrockComboBox1->setFocus();
    form->NumEdit1->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Executed; }));
    EXPECT_EQ(viewer().pageCount(), 3);
    EXPECT_EQ(messages.messages().size(), 1u);
}

TEST_F(PreviewTest, ShowingAgainGeneratesAgainAtPageWidth) {
    open(2);
    chooseZoom(5); // 50%
    form->hide();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The page box is entered again: a new generation for the new showing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return generations->count() == 2; }));
    EXPECT_TRUE(form->Executed);
    EXPECT_EQ(form->AdrockComboBox1->currentIndex(), 0);
    EXPECT_EQ(viewer().ZoomSetting(), Viewer::zsPageWidth);
}

TEST_F(PreviewTest, TypedPageAndEnter) {
    open(5);
    QTest::keyClicks(form->NumEdit1, QStringLiteral("3"));
    EXPECT_EQ(viewer().AbsolutePageNo(), 1);
    beeps.reset();
    key(Qt::Key_Return);
    EXPECT_EQ(viewer().AbsolutePageNo(), 3);
    EXPECT_EQ(box(), 3);
    EXPECT_EQ(beeps.count(), 1); // the box refuses the Enter character itself

    // Beyond the last page: the viewer's own limit, and the box follows it.
    form->NumEdit1->selectAll();
    QTest::keyClicks(form->NumEdit1, QStringLiteral("40"));
    key(Qt::Key_Return);
    EXPECT_EQ(viewer().AbsolutePageNo(), 5);
    EXPECT_EQ(box(), 5);

    // Leaving the box goes to the typed page as well.
    form->NumEdit1->selectAll();
    QTest::keyClicks(form->NumEdit1, QStringLiteral("2"));
    form->AdrockComboBox1->setFocus();
    EXPECT_EQ(viewer().AbsolutePageNo(), 2);
}

TEST_F(PreviewTest, PagingButtonsUpdateTheBox) {
    open(4);
    struct Step {
        ui::SpeedButton* button;
        int page;
    } steps[] = {{form->SpeedButton5, 2}, {form->SpeedButton5, 3}, {form->SpeedButton6, 4},
                 {form->SpeedButton5, 4}, {form->SpeedButton4, 3}, {form->SpeedButton3, 1},
                 {form->SpeedButton4, 1}};
    for (const Step& step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        EXPECT_EQ(viewer().AbsolutePageNo(), step.page) << step.button->objectName().toStdString();
        EXPECT_EQ(box(), step.page);
        EXPECT_EQ(form->L_Status->text(), QStringLiteral("Página %1 de 4").arg(step.page));
    }
    EXPECT_EQ(QApplication::focusWidget(), form->NumEdit1); // the buttons take no focus
}

TEST_F(PreviewTest, PageDownWalksTheWholeReport) {
    open(4);
    ASSERT_GT(bar().maximum(), 10 * bar().singleStep()); // several presses per page
    std::vector<int> visited{1};
    int presses = 0;
    while (presses < 1000) {
        const int page = viewer().AbsolutePageNo();
        const int before = bar().value();
        const bool atBottom = before == bar().maximum();
        key(Qt::Key_PageDown);
        ++presses;
        if (atBottom) {
            EXPECT_EQ(bar().value(), 0);
            if (viewer().AbsolutePageNo() == page)
                break; // the last page: back at its top
            EXPECT_EQ(viewer().AbsolutePageNo(), page + 1);
            visited.push_back(viewer().AbsolutePageNo());
        } else {
            EXPECT_EQ(viewer().AbsolutePageNo(), page);
            EXPECT_EQ(bar().value(), std::min(before + 10 * bar().singleStep(), bar().maximum()));
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(box(), 4);
}

TEST_F(PreviewTest, PageUpTurnsBackToTheBottomOfThePriorPage) {
    open(3);
    viewer().GotoPage(2);
    bar().setValue(25 * bar().singleStep());
    key(Qt::Key_PageUp);
    EXPECT_EQ(bar().value(), 15 * bar().singleStep());
    bar().setValue(0);
    key(Qt::Key_PageUp);
    EXPECT_EQ(viewer().AbsolutePageNo(), 1);
    EXPECT_EQ(bar().value(), bar().maximum());
    // On the first page there is no prior one: the bottom of the page shown.
    bar().setValue(0);
    key(Qt::Key_PageUp);
    EXPECT_EQ(viewer().AbsolutePageNo(), 1);
    EXPECT_EQ(bar().value(), bar().maximum());
}

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    int page;     // page shown afterwards (from page 2 scrolled 20 steps down)
    int barSteps; // -1: the bottom position
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewKeyTest : public PreviewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PreviewKeyTest, ScrollsOrPages) {
    open(3);
    viewer().GotoPage(2);
    const int step = bar().singleStep();
    bar().setValue(20 * step);
    key(GetParam().key, GetParam().mods);
    EXPECT_EQ(viewer().AbsolutePageNo(), GetParam().page);
    EXPECT_EQ(box(), GetParam().page);
    EXPECT_EQ(bar().value(),
              GetParam().barSteps < 0 ? bar().maximum() : GetParam().barSteps * step);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PreviewKeyTest,
    ::testing::Values(KeyCase{"End", Qt::Key_End, Qt::NoModifier, 2, -1},
                      KeyCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, 3, 0},
                      KeyCase{"CtrlShiftEnd", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier,
                              2, -1},
                      KeyCase{"ShiftEnd", Qt::Key_End, Qt::ShiftModifier, 2, -1},
                      KeyCase{"Home", Qt::Key_Home, Qt::NoModifier, 2, 0},
                      KeyCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 1, 0},
                      KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 2, 21},
                      KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, 2, 19},
                      KeyCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, 2, 30},
                      KeyCase{"PageUp", Qt::Key_PageUp, Qt::NoModifier, 2, 10},
                      KeyCase{"OtherKey", Qt::Key_F5, Qt::NoModifier, 2, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, LeftAndRightScrollSideways) {
    open(1);
    chooseZoom(8); // 150%: wider than the window
    QScrollBar& h = *viewer().horizontalScrollBar();
    ASSERT_GT(h.maximum(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form->NumEdit1);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(h.value(), 2 * h.singleStep());
    key(Qt::Key_Left);
    EXPECT_EQ(h.value(), h.singleStep());
}

struct ZoomCase {
    int item;
    const char* text;
    Viewer::ZoomType setting;
    int percentage; // for zsPercentage
};
void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.text;
}

class PreviewZoomTest : public PreviewTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PreviewZoomTest, SetsTheViewerAndReturnsToThePageBox) {
    open(2);
    chooseZoom(GetParam().item);
    EXPECT_EQ(form->AdrockComboBox1->currentText(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(viewer().ZoomSetting(), GetParam().setting);
    if (GetParam().setting == Viewer::zsPercentage) {
        EXPECT_EQ(viewer().ZoomPercentage(), GetParam().percentage);
        EXPECT_NEAR(viewer().pageRect().width(), 210 / 25.4 * 96 * GetParam().percentage / 100, 1);
    }
    const QRect view = viewer().viewport()->rect();
    if (GetParam().setting == Viewer::zsWholePage) {
        EXPECT_TRUE(view.contains(viewer().pageRect()));
    }
    if (GetParam().setting == Viewer::zsPageWidth) {
        EXPECT_EQ(viewer().pageRect().width(), view.width() - 60);
    }
    EXPECT_EQ(QApplication::focusWidget(), form->NumEdit1);
}

INSTANTIATE_TEST_SUITE_P(Items, PreviewZoomTest,
                         ::testing::Values(ZoomCase{0, "Largura da Página", Viewer::zsPageWidth, 0},
                                           ZoomCase{1, "Página Inteira", Viewer::zsWholePage, 0},
                                           ZoomCase{2, "Tamanho Normal", Viewer::zsPercentage, 100},
                                           ZoomCase{3, "10%", Viewer::zsPercentage, 10},
                                           ZoomCase{4, "25%", Viewer::zsPercentage, 25},
                                           ZoomCase{5, "50%", Viewer::zsPercentage, 50},
                                           ZoomCase{6, "75%", Viewer::zsPercentage, 75},
                                           ZoomCase{7, "100%", Viewer::zsPercentage, 100},
                                           ZoomCase{8, "150%", Viewer::zsPercentage, 150}),
                         [](const auto& info) { return "Item" + std::to_string(info.param.item); });

// The menu's shortcuts from each focusable control of the window.
class PreviewShortcutTest : public PreviewTest, public ::testing::WithParamInterface<bool> {
protected:
    void focusStart() {
        QWidget* start = GetParam() ? static_cast<QWidget*>(form->AdrockComboBox1)
                                    : static_cast<QWidget*>(form->NumEdit1);
        start->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), start);
    }
};

TEST_P(PreviewShortcutTest, CtrlGPutsTheCaretInThePageBox) {
    open(2);
    focusStart();
    key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->NumEdit1);
    EXPECT_EQ(form->NumEdit1->selectedText(), form->NumEdit1->text());
}

TEST_P(PreviewShortcutTest, CtrlZPutsTheFocusInTheZoomList) {
    open(2);
    focusStart();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->AdrockComboBox1);
}

TEST_P(PreviewShortcutTest, CtrlPPrintsThePagesShown) {
    open(3);
    viewer().GotoPage(2);
    focusStart();
    int asked = 0;
    rpt::PrintDialog::setAnswerHook([&](const rpt::PrintSettings& proposed) {
        ++asked;
        EXPECT_EQ(proposed.range.current, 2);
        return std::optional<rpt::PrintSettings>(); // cancelled
    });
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(generations->count(), 1); // the pages shown, not a new generation
    EXPECT_TRUE(messages.messages().empty());
}

TEST_P(PreviewShortcutTest, EscCloses) {
    open(2);
    focusStart();
    key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(From, PreviewShortcutTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "ZoomList" : "PageBox");
                         });

TEST_F(PreviewTest, ContextMenuHasTheItemsAndShortcuts) {
    open(1);
    const QList<QAction*> items = form->PopupMenu1->actions();
    QStringList seen;
    for (const QAction* a : items)
        // A separator shows no caption of its own.
        seen << (a->isSeparator() ? QStringLiteral("-") + a->text()
                                  : a->text() + QLatin1Char('=') +
                                        a->shortcut().toString(QKeySequence::PortableText));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Imprime=Ctrl+P"), QStringLiteral("-"),
                                 QStringLiteral("Ir para página ...=Ctrl+G"),
                                 QStringLiteral("Zoom=Ctrl+Z"), QStringLiteral("-"),
                                 QStringLiteral("Sair=Esc")}));

    // A right click on the viewer opens it.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = form->PopupMenu1->isVisible();
        form->PopupMenu1->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50),
                            viewer().viewport()->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(viewer().viewport(), &event);
    EXPECT_TRUE(shown);
}

TEST_F(PreviewTest, ExecuteIsModalAndReturnsWhenClosed) {
    SyntheticReport r(2);
    QSignalSpy generated(&r.report, &rpt::Report::generationStarted);
    forms::TCF_Preview7 preview;
    bool sawIt = false;
    for (int run = 1; run <= 2; ++run) {
        QTimer::singleShot(0, [&] {
            const bool active = QTest::qWaitForWindowActive(&preview);
            // Activation gives the page box the focus, which generates.
            const bool generated = QTest::qWaitFor([&] { return preview.Executed; });
            sawIt = active && generated && preview.isVisible() && preview.isModal() &&
                    preview.Executed && preview.ppViewer1->pageCount() == 2;
            QTest::mouseClick(preview.B_Sair, Qt::LeftButton);
        });
        preview.Execute(&r.report);
        EXPECT_TRUE(sawIt) << run;
        EXPECT_FALSE(preview.isVisible());
        EXPECT_EQ(generated.count(), run); // once per showing
    }
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
}

} // namespace
