/*
 * Drives the shared form as a user would, with key clicks, and then checks its fixed look. The
 * fixture shows a window with several kinds of control, sends keys to whichever widget has the
 * focus and reads the new focus back by object name. This works only while the window is active,
 * so the setup waits for that before any key is sent. The look test needs no controls and builds
 * the bare form itself. In both, ui::application() comes first, because Qt widgets need an
 * application object.
 */
#include "forms/TCF_Global_Form7.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the argument's namespace, so it has to be declared where
// QString is. The macros open that namespace when Qt was built inside one. With it, failed
// comparisons show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace {

// A parameter window with one control of every kind the forms use, in tab order.
class ParameterForm : public forms::TCF_Global_Form7 {
public:
    // Qt appends each new child to the focus chain, so the order of these calls is the tab order
    // the tests expect. Moving a line changes the expected path even if the positions stay the
    // same.
    ParameterForm() {
        setWindowTitle(QStringLiteral("Parâmetros"));
        edtPrimeiro = add<QLineEdit>("edtPrimeiro", 50);
        edtLista = add<QPlainTextEdit>("edtLista", 80);
        cbxLinha = add<QComboBox>("cbxLinha", 160);
        cbxLinha->addItems({"Linha 1", "Linha 2"});
        cbxLivre = add<QComboBox>("cbxLivre", 190);
        cbxLivre->setEditable(true);
        cbxLivre->addItem("A");
        dtAbate = add<QDateEdit>("dtAbate", 220);
        dtAbate->setDate(QDate(2024, 3, 5));
        edtUltimo = add<QLineEdit>("edtUltimo", 250);
    }

    // The form becomes the parent and deletes the control, so the members are plain pointers that
    // must not outlive it. The object name is what focused() returns, which is why it must match
    // the strings in the tests.
    template <class W> W* add(const char* name, int top) {
        auto* w = new W(this);
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(133, top, 140, w->inherits("QPlainTextEdit") ? 72 : 21);
        return w;
    }

    QLineEdit* edtPrimeiro;
    QPlainTextEdit* edtLista;
    QComboBox* cbxLinha;
    QComboBox* cbxLivre;
    QDateEdit* dtAbate;
    QLineEdit* edtUltimo;
};

class GlobalFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::application();
        form = std::make_unique<ParameterForm>();
        form->show();
        form->activateWindow();
        // setFocus() gives the real focus only in an active window. A fatal failure here also
        // keeps the test body from running, where press() would have no widget to send to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->edtPrimeiro->setFocus();
    }

    // The target is looked up at every press, so repeated calls follow the focus from control to
    // control. It needs a focused widget; the test without one sends its key to the form instead.
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
    }
    static QString focused() {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }

    std::unique_ptr<ParameterForm> form;
};

TEST_F(GlobalFormTest, EnterMovesThroughEveryKindOfControlAndWraps) {
    // Seven presses for six controls: the sixth wraps to the starting field, and the seventh shows
    // that the path goes on from there.
    const QStringList order{"edtLista",  "cbxLinha",    "cbxLivre", "dtAbate",
                            "edtUltimo", "edtPrimeiro", "edtLista"};
    for (const QString& next : order) {
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), next);
    }
    // Enter never reached a control: no line break, no new combo item, same date.
    EXPECT_TRUE(form->edtLista->toPlainText().isEmpty());
    EXPECT_EQ(form->cbxLivre->count(), 1);
    EXPECT_EQ(form->cbxLinha->currentIndex(), 0);
    EXPECT_EQ(form->dtAbate->date(), QDate(2024, 3, 5));
}

TEST_F(GlobalFormTest, KeypadEnterAndShiftEnterMoveForwardToo) {
    // Qt has separate codes for the two keys: Key_Enter is the keypad's and Key_Return the main
    // one. Shift must not turn the direction round as it does with Tab.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(focused(), "edtLista");
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "cbxLinha");
}

TEST_F(GlobalFormTest, EnterInAMemoWithTextMovesOnWithoutALineBreak) {
    // keyClicks() types into the widget it is given, but press() goes by focus, so the memo has to
    // hold the focus too.
    form->edtLista->setFocus();
    QTest::keyClicks(form->edtLista, "123");
    press(Qt::Key_Return);
    EXPECT_EQ(form->edtLista->toPlainText(), "123");
    EXPECT_EQ(focused(), "cbxLinha");
}

TEST_F(GlobalFormTest, OtherKeysReachTheControlUntouched) {
    QTest::keyClicks(form->edtPrimeiro, "Ab1,");
    EXPECT_EQ(form->edtPrimeiro->text(), "Ab1,");
    press(Qt::Key_Backspace);
    EXPECT_EQ(form->edtPrimeiro->text(), "Ab1");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "edtLista");
    QTest::keyClicks(form->edtLista, "7");
    press(Qt::Key_Return, Qt::ControlModifier); // Ctrl+Enter types a line feed, not Enter
    EXPECT_EQ(focused(), "edtLista");
    press(Qt::Key_Escape); // a parameter window does not close on Esc
    EXPECT_TRUE(form->isVisible());
}

TEST_F(GlobalFormTest, EnterWithNothingFocusedGoesToTheFirstControl) {
    QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(focused(), "edtPrimeiro");
}

TEST(GlobalFormLookTest, FixedCentredWindowWithAWhiteToolbarStrip) {
    ui::application();
    forms::TCF_Global_Form7 form;
    EXPECT_EQ(form.objectName(), "CF_Global_Form7");
    EXPECT_EQ(form.windowTitle(), "<Inserir um Título>");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(615, 335));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    // The whole window, frame included, sits in the middle of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = form.frameGeometry();
    // The tolerance is the space the window frame adds, so a frame 2 pixels wider than the form
    // allows an error of 2. Without a frame it is zero and the centres must match exactly.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), frame.width() - form.width());
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), frame.height() - form.height());
    // QFontInfo tells which font was really matched, not which was asked for, so this needs the
    // family installed.
    EXPECT_EQ(QFontInfo(form.font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(form.font()).pixelSize(), 11);

    EXPECT_EQ(form.Panel_ToolBar->geometry(), QRect(0, 0, 615, 37));
    EXPECT_EQ(form.Panel_TopToolBar->geometry(), QRect(0, 0, 615, 5));
    EXPECT_EQ(form.ToolBar1->geometry(), QRect(0, 5, 615, 30));
    // 34 + 3 = 37 brings the bevel to the bottom edge of the strip, while the toolbar ends at 5 +
    // 30 = 35 and so shares one row with it.
    EXPECT_EQ(form.Bevel_Panel->geometry(), QRect(0, 34, 615, 3));
    EXPECT_EQ(form.Template_Separator1->width(), 4);
    EXPECT_EQ(form.Panel_Separator_1->size(), QSize(1, 26));
    EXPECT_EQ(form.Panel_Separator_1->x(), 4);
    for (QWidget* white :
         {static_cast<QWidget*>(form.Panel_ToolBar), static_cast<QWidget*>(form.Panel_TopToolBar),
          static_cast<QWidget*>(form.ToolBar1)})
        EXPECT_EQ(white->palette().color(QPalette::Window), QColor(Qt::white))
            << white->objectName().toStdString();
    // The strip's bottom line shows: dark over light on the last two rows.
    const QImage strip = form.Panel_ToolBar->grab().toImage();
    // The 37 rows are numbered from 0, so 35 and 36 are the last two. Row 20 is a sample from the
    // middle of the strip, and x = 300 lies far from the separators at the left.
    EXPECT_EQ(strip.pixel(300, 35), form.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(strip.pixel(300, 36), QColor(Qt::white).rgb());
    EXPECT_EQ(strip.pixel(300, 20), QColor(Qt::white).rgb());
}

} // namespace
