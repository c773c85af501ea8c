#include "platform/ui/Focus.h"

#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(KeyCharacterTest, KeysMapToTheCharactersTheyType) {
    // Key events belong to a keyboard the application object knows: without one, Qt makes a
    // keyboard device of its own that nothing ever frees.
    ui::application();
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        int expected;
    };
    const std::vector<Case> cases{
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
        {Qt::Key_Return, Qt::ShiftModifier, "\r", 13},
        {Qt::Key_Return, Qt::ControlModifier, "", 10},
        {Qt::Key_Return, Qt::AltModifier, "", 0},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
        {Qt::Key_C, Qt::ControlModifier, "\x03", 3},
        {Qt::Key_V, Qt::ControlModifier, "", 22},
        {Qt::Key_X, Qt::ControlModifier, "\x18", 24},
        {Qt::Key_A, Qt::ControlModifier, "", 1},
        {Qt::Key_5, Qt::NoModifier, "5", '5'},
        {Qt::Key_Comma, Qt::NoModifier, ",", ','},
        {Qt::Key_Minus, Qt::KeypadModifier, "-", '-'},
        {Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
        {Qt::Key_Left, Qt::NoModifier, "", 0},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0},
        {Qt::Key_F3, Qt::NoModifier, "", 0},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(ui::keyCharacter(event).unicode(), c.expected) << c.key;
    }
}

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::application();
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        first = new QLineEdit(window.get());
        second = new QLineEdit(window.get());
        column->addWidget(first);
        column->addWidget(second);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        first->setFocus();
        ASSERT_TRUE(first->hasFocus());
    }

    ui::MessageRecorder messages;
    std::unique_ptr<QWidget> window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

TEST_F(FocusTest, ExitHandlerRunsWhenTheControlIsLeftNotWhenTheWindowIsDeactivated) {
    int exits = 0;
    ui::setExitHandler(first, [&] { ++exits; });
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(first, &deactivated);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(first, &popup);
    EXPECT_EQ(exits, 0);
    second->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(exits, 1);
    // Leaving a control that has not been entered again runs nothing.
    QFocusEvent stray(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(first, &stray);
    EXPECT_EQ(exits, 1);
}

TEST_F(FocusTest, ExitHandlerFailureOnAnOrdinaryLeaveIsShownByTheGuard) {
    ui::setExitHandler(first, [] { throw std::runtime_error("Lote inválido"); });
    second->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Lote inválido."));
}

TEST_F(FocusTest, ClearActiveControlRunsTheExitHandlerNow) {
    std::vector<QString> order;
    ui::setExitHandler(first, [&] { order.push_back("exit"); });
    ui::clearActiveControl(window.get());
    order.push_back("after");
    EXPECT_EQ(order, (std::vector<QString>{"exit", "after"}));
    EXPECT_EQ(window->focusWidget(), nullptr);
    EXPECT_NO_THROW(ui::clearActiveControl(window.get())); // nothing focused: nothing to do
}

TEST_F(FocusTest, ClearActiveControlHandsTheExitFailureToItsCaller) {
    ui::setExitHandler(first, [] { throw std::runtime_error("Lote inválido"); });
    try {
        ui::clearActiveControl(window.get());
        FAIL() << "the exit handler's error did not reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Lote inválido");
    }
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(first->hasFocus());
    // The guard around the caller shows it, once.
    ui::runGuarded([&] { ui::clearActiveControl(window.get()); });
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Lote inválido."));
}

TEST_F(FocusTest, ClearActiveControlPassesAbortOnSilently) {
    ui::setExitHandler(first, [] { throw ui::Abort(); });
    EXPECT_THROW(ui::clearActiveControl(window.get()), ui::Abort);
    EXPECT_FALSE(ui::runGuarded([&] { ui::clearActiveControl(window.get()); }));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(FocusTest, KeyPreviewSeesKeysFirstAndCanSwallowOrReplaceThem) {
    std::vector<int> seen;
    new ui::KeyPreview(window.get(), [&](QObject* sender, QChar& key) {
        EXPECT_EQ(sender, window.get());
        seen.push_back(key.unicode());
        if (key == QLatin1Char('x'))
            key = QChar();
        else if (key == QLatin1Char('a'))
            key = QLatin1Char('b');
        else if (key == QLatin1Char('!'))
            throw std::runtime_error("falhou");
    });
    QTest::keyClicks(nullptr, QStringLiteral("xa!c"));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Left);
    EXPECT_EQ(first->text(), QStringLiteral("bc"));
    EXPECT_EQ(seen, (std::vector<int>{'x', 'a', '!', 'c'}));
    EXPECT_EQ(messages.messages().size(), 1u);
}

} // namespace
