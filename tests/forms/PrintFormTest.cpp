/*
 * Clicks the buttons of a print form with Qt's test events and reads, from a log kept by the
 * derived window, which handlers ran and in what order. The fixture shows and activates a fresh
 * window for each test, parks the focus in the second input and empties the log, so the log holds
 * just what the test caused. Tests script the window through two hooks, one run inside the button
 * action and one inside the exit handler of the first input. Errors shown to the user land in a
 * message recorder. The last test builds the base window alone and never shows it.
 */
#include "forms/TCF_Print_Form7.h"
#include "platform/ui/Application.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

// GoogleTest finds PrintTo through the namespace of its argument, so it must sit where QString
// does. The macros open that namespace if Qt was built inside one and are empty otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace {

// A report window the way the module writes them: both toolbar buttons bound to one
// handler of its own, two inputs with exit handlers.
class ReportForm : public forms::TCF_Print_Form7 {
public:
    ReportForm() {
        setWindowTitle(QStringLiteral("R10 - Teste"));
        edtLote = new QLineEdit(this);
        edtLote->setObjectName(QStringLiteral("edtLote"));
        edtLote->setGeometry(133, 60, 81, 21);
        edtCamara = new QLineEdit(this);
        edtCamara->setObjectName(QStringLiteral("edtCamara"));
        edtCamara->setGeometry(133, 90, 81, 21);
        // The entry is logged before the hook runs, so an exit whose hook throws still shows in
        // the log. Calling an empty std::function would throw, hence the test.
        ui::setExitHandler(edtLote, [this] {
            log.push_back("edtLoteExit");
            if (loteExit)
                loteExit();
        });
        // Only B_Imprime is bound here. B_Visualiza reaches the same override through the base
        // class.
        B_Imprime->setOnClick([this](QObject* sender) { B_VisualizaClick(sender); });
    }

    // Logging comes first, so a hook can tell from the log size which run it is in: 1 means the
    // first.
    void B_VisualizaClick(QObject* Sender) override {
        log.push_back(Sender == B_Visualiza ? "view" : Sender == B_Imprime ? "print" : "?");
        if (onView)
            onView();
    }

    QLineEdit* edtLote;
    QLineEdit* edtCamara;
    std::function<void()> loteExit;
    std::function<void()> onView;
    std::vector<QString> log;
};

class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::application();
        form = std::make_unique<ReportForm>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Activation put the focus in the first input; the tests start from the second.
        form->edtCamara->setFocus();
        // Moving the focus off edtLote above ran its exit handler, which would leave a stray first
        // entry.
        form->log.clear();
    }

    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Declared before the form, so it is destroyed after it and outlives whatever the form does
    // while closing.
    ui::MessageRecorder messages;
    std::unique_ptr<ReportForm> form;
};

TEST_F(PrintFormTest, BothButtonsRunTheDerivedHandlerWithTheButtonAsSender) {
    click(form->B_Visualiza);
    click(form->B_Imprime);
    EXPECT_EQ(form->log, (std::vector<QString>{"view", "print"}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PrintFormTest, ASecondClickWhileTheActionRunsIsDroppedSilently) {
    int inner = 0;
    form->onView = [&] {
        // Only the first action opens a loop. The later click on B_Imprime makes the log size 2
        // and returns here at once.
        if (form->log.size() != 1)
            return;
        // The action lets the event loop run (as a modal preview does) and the user clicks
        // both buttons again meanwhile.
        QEventLoop loop;
        // The timer can fire only once loop.exec() runs, that is, inside the first action. Without
        // the quit() the exec() would not return.
        QTimer::singleShot(0, [&] {
            click(form->B_Visualiza);
            click(form->B_Imprime);
            inner = static_cast<int>(form->log.size());
            loop.quit();
        });
        loop.exec();
    };
    // Counts raw clicked signals apart from the handlers: one outer and two inner clicks make 3,
    // while the log still holds 1 entry.
    int clicks = 0;
    for (QAbstractButton* button : {form->B_Visualiza, form->B_Imprime})
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    click(form->B_Visualiza);
    EXPECT_EQ(clicks, 3); // the inner clicks did arrive...
    EXPECT_EQ(inner, 1);  // ...and were dropped
    EXPECT_TRUE(messages.messages().empty());
    // Once the action has returned, the next click works again.
    click(form->B_Imprime);
    EXPECT_EQ(form->log, (std::vector<QString>{"view", "print"}));
}

TEST_F(PrintFormTest, AHandlerThatRaisesShowsItsErrorAndTheNextClickStillRuns) {
    form->onView = [&] {
        if (form->log.size() == 1)
            throw std::runtime_error("ORA-00942: table or view does not exist");
    };
    click(form->B_Visualiza);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].kind, ui::MessageKind::Error);
    // The thrown text has no final period; the message shown has one added.
    EXPECT_EQ(messages.messages()[0].text, "ORA-00942: table or view does not exist.");
    click(form->B_Visualiza);
    EXPECT_EQ(form->log, (std::vector<QString>{"view", "view"}));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PrintFormTest, AHandlerThatAbortsEndsSilentlyAndTheNextClickStillRuns) {
    form->onView = [&] {
        if (form->log.size() == 1)
            throw ui::Abort();
    };
    click(form->B_Visualiza);
    click(form->B_Visualiza);
    EXPECT_EQ(form->log, (std::vector<QString>{"view", "view"}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PrintFormTest, TheFocusedInputIsLeftBeforeTheActionRuns) {
    form->edtLote->setFocus();
    click(form->B_Visualiza);
    EXPECT_EQ(form->log, (std::vector<QString>{"edtLoteExit", "view"}));
    // The toolbar buttons take no focus themselves, so the input is left for no widget at all.
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(PrintFormTest, AnExitHandlerThatRaisesStopsTheActionWithItsMessage) {
    form->loteExit = [] { throw std::runtime_error("'12 ' is not a valid integer value"); };
    form->edtLote->setFocus();
    click(form->B_Visualiza);
    EXPECT_EQ(form->log, (std::vector<QString>{"edtLoteExit"}));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "'12 ' is not a valid integer value.");
    EXPECT_EQ(QApplication::focusWidget(), form->edtLote);
    // Once the input is fine, the same click runs the action.
    form->loteExit = nullptr;
    click(form->B_Visualiza);
    // The log was not cleared in between: the first exit belongs to the stopped click, the second
    // exit and the view to the repeated one.
    EXPECT_EQ(form->log, (std::vector<QString>{"edtLoteExit", "edtLoteExit", "view"}));
}

TEST_F(PrintFormTest, SairClosesTheWindow) {
    click(form->B_Sair);
    EXPECT_FALSE(form->isVisible());
}

TEST(PrintFormBaseTest, ButtonsAndTheirGuardWorkBeforeTheWindowIsShown) {
    ui::application();
    ui::MessageRecorder messages;
    forms::TCF_Print_Form7 base;
    EXPECT_EQ(base.objectName(), "CF_Print_Form7");
    EXPECT_EQ(base.windowTitle(), "Relatorio");
    EXPECT_EQ(base.size(), QSize(481, 199));
    EXPECT_FALSE(base.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(base.windowFlags() & Qt::WindowMaximizeButtonHint);
    struct Button {
        ui::SpeedButton* button;
        const char* caption;
        const char* hint;
    };
    for (const Button& b : {Button{base.B_Visualiza, "&Visualiza", "Exibir o relatório em vídeo"},
                            Button{base.B_Imprime, "&Imprime", "Imprimir o relatório"},
                            Button{base.B_Sair, "&Sair", "Fechar a janela"}}) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->size(), QSize(65, 26));
        EXPECT_TRUE(b.button->font().bold());
        // QFontInfo reports the font really in use, which can differ from the one requested.
        EXPECT_EQ(QFontInfo(b.button->font()).pixelSize(), 11);
        EXPECT_EQ(b.button->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        EXPECT_EQ(b.button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(base.Template_Separator2->width(), 8);
    // The base's own handlers do nothing; the guard is installed even without a show.
    base.B_Visualiza->click();
    base.B_Imprime->click();
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
