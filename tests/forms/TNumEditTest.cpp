/*
 * Checks a numeric edit box at two levels: its formatting, parsing and placement functions with
 * explicit separators, and the real widget driven by keys, mouse and clipboard. Widget tests share
 * a window with a plain line edit, so focus can arrive by Tab and try to leave. A typical test
 * sets decimals and then a value, enters the box, types a script and compares text, caret and
 * beeps. Entering selects the whole text, so the first typed digit replaces it. The default locale
 * decides the separators, and the fixture resets it after each test.
 */
#include "forms/TNumEdit.h"

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace {

// The decimal separator comes first, the thousands separator second. Passing them in keeps the
// function tests independent of the default locale.
const forms::numedit::Separators brazil{QLatin1Char(','), QLatin1Char('.')};
const forms::numedit::Separators usa{QLatin1Char('.'), QLatin1Char(',')};

TEST(NumberFormsTest, FixedAndNumberForms) {
    struct Case {
        long double value;
        int decimals;
        const char* fixed;
        const char* number;
    };
    // Rounding has to come before grouping: 999.995 carries into a fourth digit and then needs a
    // dot, 1.000,00. 1e20 is beyond a 64-bit integer. At 20 decimals, a plain double holding 0.1
    // would print as 0,10000000000000000555, so that row relies on the extra precision of long
    // double.
    const std::vector<Case> cases{
        {1234567, 0, "1234567", "1.234.567"},
        {1234.56L, 2, "1234,56", "1.234,56"},
        {-1234.5L, 2, "-1234,50", "-1.234,50"},
        {-123456.789L, 1, "-123456,8", "-123.456,8"},
        {999, 0, "999", "999"},
        {0, 2, "0,00", "0,00"},
        {1, 0, "1", "1"},
        {0.125L, 2, "0,13", "0,13"}, // half away from zero
        {-0.125L, 2, "-0,13", "-0,13"},
        {2.5L, 0, "3", "3"},
        {999.995L, 2, "1000,00", "1.000,00"},
        {0.006L, 2, "0,01", "0,01"},
        {0.004L, 2, "0,00", "0,00"},
        {-0.001L, 2, "0,00", "0,00"}, // no sign on a number that rounds to zero
        {0.1L, 20, "0,10000000000000000000", "0,10000000000000000000"},
        {1e20L, 0, "100000000000000000000", "100.000.000.000.000.000.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forms::numedit::fixedForm(c.value, c.decimals, brazil),
                  QString::fromLatin1(c.fixed));
        EXPECT_EQ(forms::numedit::numberForm(c.value, c.decimals, brazil),
                  QString::fromLatin1(c.number));
    }
    EXPECT_EQ(forms::numedit::numberForm(-1234567.891L, 2, usa), QStringLiteral("-1,234,567.89"));
    EXPECT_EQ(forms::numedit::fixedForm(-1234567.891L, 2, usa), QStringLiteral("-1234567.89"));
}

TEST(NumberFormsTest, TextToValue) {
    struct Case {
        const char* text;
        forms::numedit::Separators separators;
        long double value;
    };
    // A minus counts only as the very first character: "5-" gives 5, "1-2" gives 12, and " -5"
    // gives 5 because a space stands before it. The first decimal separator splits the number and
    // later ones are skipped, so "12,5,3" reads as 12.53. Other characters are skipped too, which
    // turns "12,5" into 125 where the comma is the thousands separator.
    const std::vector<Case> cases{
        {"1.234,56", brazil, 1234.56L},
        {"1,234.56", usa, 1234.56L},
        {"12,5", brazil, 12.5L},
        {"12.5", usa, 12.5L},
        {"12,5", usa, 125},
        {"", brazil, 0},
        {"abc", brazil, 0},
        {"-", brazil, 0},
        {"-000", brazil, 0},
        {"-0,00", brazil, 0},
        {"-5", brazil, -5},
        {"5-", brazil, 5},
        {"1-2", brazil, 12},
        {" -5", brazil, 5},
        {"12,5,3", brazil, 12.53L},
        {"-,5", brazil, -0.5L},
        {",", brazil, 0},
        {"R$ 1.000", brazil, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::numedit::textToValue(QString::fromLatin1(c.text), c.separators), c.value)
            << c.text;
    // EXPECT_EQ holds for 0 and -0 alike, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(forms::numedit::textToValue(QStringLiteral("-"), brazil)));
}

TEST(NumberFormsTest, TextPlacement) {
    const QRect rect(2, 3, 100, 20); // pixels 2..101
    using A = forms::numedit::TextAlignment;
    // The right edge is taken as 2 + 100 = 102, one past the last pixel. Left gives 2 + 2 = 4,
    // Right 102 - 30 - 2 - 1 = 69, and Center 74 / 2 = 37, where the margin plays no part.
    EXPECT_EQ(forms::numedit::textLeft(A::Left, rect, 30, 2), 4);
    EXPECT_EQ(forms::numedit::textLeft(A::Right, rect, 30, 2), 102 - 30 - 2 - 1);
    EXPECT_EQ(forms::numedit::textLeft(A::Center, rect, 30, 2), (2 + 102 - 30) / 2);
    EXPECT_EQ(forms::numedit::textLeft(A::Center, rect, 31, 2), 36); // 73 / 2, toward zero
}

// A window with the box and one other control to leave it for.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::application();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        other = new QLineEdit(window.get());
        edit = new forms::TNumEdit(window.get());
        edit->setFixedWidth(160);
        column->addWidget(other);
        column->addWidget(edit);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus();
    }
    // The default locale is shared by the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Focusing the other control first makes each call a new visit, even when the box already had
    // the focus. The ASSERT ends only this helper, not the test that called it.
    void enter() {
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_TRUE(edit->hasFocus());
    }

    // Types a script: plain characters, or {Home} {End} {Left} {Right} {BS} {Enter} {^C}
    // {^V} {^X} {^A}.
    void type(const QString& script) {
        // Plain characters must be Latin-1. An opening brace cannot be typed as itself and needs
        // its closing one.
        for (int i = 0; i < script.size(); ++i) {
            if (script[i] != QLatin1Char('{')) {
                QTest::keyClick(edit, script[i].toLatin1());
                continue;
            }
            const int close = script.indexOf(QLatin1Char('}'), i);
            const QString name = script.mid(i + 1, close - i - 1);
            i = close;
            if (name.startsWith(QLatin1Char('^'))) {
                // Qt's letter keys are consecutive, so {^V} becomes Key_A + 21, which is Key_V.
                QTest::keyClick(edit, static_cast<Qt::Key>(Qt::Key_A + (name[1].unicode() - 'A')),
                                Qt::ControlModifier);
                continue;
            }
            const std::map<QString, Qt::Key> keys{
                {"Home", Qt::Key_Home},   {"End", Qt::Key_End},      {"Left", Qt::Key_Left},
                {"Right", Qt::Key_Right}, {"BS", Qt::Key_Backspace}, {"Enter", Qt::Key_Return}};
            // at() throws on a name missing from the map, so a misspelt key fails the test instead
            // of being skipped.
            QTest::keyClick(edit, keys.at(name));
        }
    }

    ui::BeepCounter beeps;
    ui::MessageRecorder messages;
    // The window owns both controls as their parent, so the pointers below are plain. It is
    // declared after the two recorders and therefore destroyed before them.
    std::unique_ptr<QWidget> window;
    QLineEdit* other = nullptr;
    forms::TNumEdit* edit = nullptr;
};

// One typing run: the locale, decimals and start value are set before entering, then the keys are
// typed. The beeps are those of the keys alone.
struct TypingCase {
    const char* locale;
    int decimals;
    long double start;
    const char* keys;
    const char* text;
    int beeps;
};

TEST_F(NumEditTest, TypingUnderCommaAndDotLocales) {
    // In the "1,234.5" row the comma becomes a point, 2 and 3 fill the fraction, and 4 is refused
    // with a beep. The point then moves the caret behind the first one, 5 goes in front of 23, and
    // the last digit drops off: 1.52. In the 12345 row the box starts as 12345,00, so three
    // Backspaces remove the fraction before the comma is typed after 123.
    const std::vector<TypingCase> cases{
        // Entering selects the whole fixed form, so the first key replaces it.
        {"pt_BR", 2, 0, "12,5", "12,5", 0},
        {"pt_BR", 2, 0, "12.5", "12,5", 0},
        {"en_US", 2, 0, "12.5", "12.5", 0},
        {"en_US", 2, 0, "12,5", "12.5", 0},
        // A second separator moves the caret behind the first one.
        {"pt_BR", 2, 0, "12,5{Home},7", "12,75", 0},
        {"en_US", 2, 0, "1.5{Home}.2", "1.25", 0},
        // Only digits, separators, minus, Backspace and the clipboard keys get through.
        {"pt_BR", 2, 0, "1a2 b", "12", 3},
        {"pt_BR", 2, 0, "1{Enter}", "1", 1},
        {"pt_BR", 2, 0, "1{^A}", "1", 1},
        // No separator at all with 0 decimals.
        {"pt_BR", 0, 0, "12,3", "123", 1},
        {"en_US", 0, 0, "12.3", "123", 1},
        // The fraction keeps its number of digits.
        {"pt_BR", 2, 3.14L, "{End}5", "3,14", 1},
        {"pt_BR", 2, 3.14L, "{End}{Left}9", "3,19", 0},
        {"pt_BR", 2, 3.14L, "{End}{Left}{BS}", "3,4", 0},
        {"en_US", 2, 3.14L, "{End}{Left}9", "3.19", 0},
        {"pt_BR", 3, 0, "1,2345", "1,234", 1},
        // Both keys type the decimal separator: a typed thousands separator becomes one.
        {"en_US", 2, 0, "1,234.5", "1.52", 1},
        // A separator typed into digits keeps Decimals of them behind it.
        {"pt_BR", 2, 12345, "{End}{BS}{BS}{BS}{Home}{Right}{Right}{Right},", "123,45", 0},
        {"pt_BR", 2, 0, "12345{Home}{Right},", "1,23", 0},
        // Nothing goes in front of a minus sign.
        {"pt_BR", 0, -5, "{Home}3", "-5", 1},
        {"pt_BR", 0, -5, "{Home}{BS}", "-5", 1},
        {"pt_BR", 0, -5, "{End}3", "-53", 0},
    };
    for (const TypingCase& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        edit->SetDecimals(c.decimals);
        edit->SetValue(c.start);
        enter();
        // Reset after entering, so that nothing from the setup or from the previous case is
        // counted.
        beeps.reset();
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.text)) << c.locale << " " << c.keys;
        EXPECT_EQ(beeps.count(), c.beeps) << c.locale << " " << c.keys;
    }
}

TEST_F(NumEditTest, TypedValuesReadBack) {
    edit->SetDecimals(2);
    enter();
    type("1,5");
    // 1.5 and 1234.5 are exact in binary, so comparing them for equality is sound.
    EXPECT_EQ(edit->Value(), 1.5L);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    edit->SetValue(0);
    enter();
    type("1234.5");
    EXPECT_EQ(edit->text(), "1234.5");
    EXPECT_EQ(edit->Value(), 1234.5L);
}

TEST_F(NumEditTest, MinusTogglesTheSignWithoutMovingOffTheDigit) {
    edit->SetDecimals(0);
    edit->SetValue(5);
    enter();
    type("{End}-");
    EXPECT_EQ(edit->text(), "-5");
    // The caret stays behind the 5: it moves from 1 to 2 when the sign appears and back to 1 when
    // it goes.
    EXPECT_EQ(edit->cursorPosition(), 2);
    type("-");
    EXPECT_EQ(edit->text(), "5");
    EXPECT_EQ(edit->cursorPosition(), 1);
    // With part of the text selected the sign still toggles.
    edit->SetValue(123);
    // Selects the 2 of 123, from position 1 to 2. The caret expected below is the start of the
    // selection moved on by the new sign, 1 + 1 = 2.
    edit->setSelection(1, 1);
    type("-");
    EXPECT_EQ(edit->text(), "-123");
    EXPECT_EQ(edit->cursorPosition(), 2);
    // Zero has no sign to toggle.
    edit->SetValue(0);
    type("{End}-");
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(NumEditTest, MinusOverTheWholeTextOrAnEmptyBoxTypesIt) {
    edit->SetDecimals(2);
    edit->SetValue(5);
    enter(); // whole text selected
    // With everything selected, the minus replaces the 5,00 instead of toggling its sign.
    type("-7");
    EXPECT_EQ(edit->text(), "-7");
    EXPECT_EQ(edit->Value(), -7);
    edit->setText(QString());
    type("-");
    EXPECT_EQ(edit->text(), "-");
    EXPECT_EQ(edit->Value(), 0);
}

TEST_F(NumEditTest, KeyHandlersSeeKeysBeforeTheFilter) {
    std::vector<int> down;
    edit->OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, edit);
        down.push_back(key);
    };
    // The key is passed by reference and the filter sees the result: x goes in as the digit 7, and
    // a null character drops the 9 without a beep.
    edit->OnKeyPress = [&](QObject*, QChar& key) {
        if (key == QLatin1Char('x'))
            key = QLatin1Char('7');
        else if (key == QLatin1Char('9'))
            key = QChar();
    };
    edit->SetDecimals(0);
    enter();
    type("x9{Enter}");
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(down, (std::vector<int>{Qt::Key_X, Qt::Key_9, Qt::Key_Return}));
    EXPECT_EQ(beeps.count(), 1); // Enter went through the key-down handler, then was refused
}

TEST_F(NumEditTest, ClipboardKeysCopyCutAndPaste) {
    edit->SetDecimals(2);
    edit->SetValue(12.5L);
    enter();
    type("{^C}");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12,50");
    type("{End}{^C}{^X}"); // nothing selected: copy and cut leave the digits alone
    EXPECT_EQ(edit->text(), "12,50");
    // Holds a letter and a line break to show two rules at once: the x stays, while the text from
    // the break on is left out.
    QGuiApplication::clipboard()->setText("3,7x\nsegunda linha");
    edit->selectAll();
    type("{^V}"); // pasted text is not filtered, but only its first line goes in
    EXPECT_EQ(edit->text(), "3,7x");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(NumEditTest, ALongPasteKeepsTheLongestStartThatFits) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x90\x82"); // two code units
    struct Case {
        const char* name;
        QString pasted;
    };
    // Each text defeats a simpler way of measuring. Kerned letters are not as wide as the sum of
    // their single widths, pairs of code units must not be split, and zero width spaces add length
    // without adding width.
    const Case cases[] = {
        {"digits", QStringLiteral("1234567890").repeated(3000)},
        {"kerned letters", QStringLiteral("AVTo").repeated(5000)},
        {"characters of two code units", emoji.repeated(10000)},
        {"mixed", (QStringLiteral("9") + emoji + QStringLiteral("W,")).repeated(5000)},
        {"zero width spaces",
         QStringLiteral("1") + QString(20000, QChar(0x200B)) + QStringLiteral("2").repeated(100)},
    };
    edit->SetDecimals(0);
    enter();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Empties the box before each paste, so that its whole width is available and results can
        // be compared.
        auto paste = [&](const QString& text) {
            edit->clear();
            QGuiApplication::clipboard()->setText(text);
            type("{^V}");
            return edit->text();
        };
        const QString kept = paste(k.pasted);
        // These two checks must be fatal: back() below needs a character, and at(kept.size())
        // needs one left over after the kept part.
        ASSERT_FALSE(kept.isEmpty());
        ASSERT_LT(kept.size(), k.pasted.size());
        EXPECT_TRUE(k.pasted.startsWith(kept));
        EXPECT_FALSE(kept.back().isHighSurrogate());
        // What was kept fits whole; one character more does not.
        EXPECT_EQ(paste(kept), kept);
        // Steps on by one whole character. Adding a single code unit in front of a pair would test
        // half a character.
        const qsizetype more = k.pasted.at(kept.size()).isHighSurrogate() ? 2 : 1;
        EXPECT_EQ(paste(k.pasted.left(kept.size() + more)), kept);
    }
    // Digits typed after a full paste are refused for want of room.
    edit->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("1234567890").repeated(3000));
    type("{^V}");
    const QString full = edit->text();
    type("7");
    EXPECT_EQ(edit->text(), full);
}

TEST_F(NumEditTest, EnteringShowsThePlainFixedFormFullySelected) {
    int entered = 0;
    edit->OnEnter = [&](QObject*) { ++entered; };
    edit->SetDecimals(0);
    edit->SetValue(1234567);
    EXPECT_EQ(edit->DisplayText(), "1.234.567");
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->DisplayText(), "1234567");
    edit->SetShowSeparator(true);
    // The grouped text is set by hand, so the plain form seen after entering must come from the
    // entering itself.
    edit->setText("1.234.567");
    enter();
    EXPECT_EQ(edit->text(), "1234567");
    EXPECT_EQ(edit->selectedText(), "1234567");
    EXPECT_EQ(entered, 1);
    // Another window coming and going is not a new visit.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(edit, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(edit, &in);
    EXPECT_EQ(entered, 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(edit->DisplayText(), "1,234,567");
}

TEST_F(NumEditTest, DecimalsReformatTheText) {
    edit->SetValue(2.5L);
    // Two decimals are the default, as none have been set yet.
    EXPECT_EQ(edit->text(), "2,50");
    edit->SetDecimals(0);
    EXPECT_EQ(edit->text(), "3");
    // Rounding to 0 decimals lost the half for good: the box now holds 3, so it shows 3,000 and
    // not 2,500.
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), "3,000");
    EXPECT_EQ(edit->Decimals(), 3);
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocus) {
    int outOfRange = 0;
    int exits = 0;
    edit->OnOutOfRange = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++outOfRange;
    };
    edit->OnExit = [&](QObject*) { ++exits; };
    edit->SetDecimals(0);
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    // A value set from code is not forced into the range; 11 stays until the user tries to leave.
    edit->SetValue(11);
    enter();
    // The box takes the focus back within this call, so the checks can follow at once. OnExit is
    // held back, since the box was not really left.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "11");
    EXPECT_EQ(beeps.count(), 0);
    // Without a handler it beeps.
    edit->OnOutOfRange = nullptr;
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
    // Both bounds are inclusive.
    for (int value : {1, 10}) {
        edit->SetValue(value);
        other->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(other->hasFocus()) << value;
        enter();
    }
    EXPECT_EQ(exits, 2);
    // No range at all when both bounds are 0.
    edit->SetMinValue(0);
    edit->SetMaxValue(0);
    edit->SetValue(-1e9L);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 3);
}

TEST_F(NumEditTest, AClickIntoTheUnfocusedBoxSelectsEverything) {
    edit->SetDecimals(2);
    edit->SetValue(1234.5L);
    const QPoint inside(edit->width() - 12, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "1234,50");
    // A click while focused places the caret.
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside, 600);
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, NoMoreCharactersOnceTheTextFillsTheBox) {
    edit->setFixedSize(34, 24);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    font.setBold(true);
    edit->setFont(font);
    edit->SetAlignment(forms::TNumEdit::taCenter);
    edit->SetDecimals(0);
    edit->SetValue(1);
    // The new fixed size reaches the box through the layout, which works from posted events, so
    // they are handled before typing.
    QApplication::processEvents();
    enter();
    type("123456789");
    const QString typed = edit->text();
    // Only limits are checked, because the exact count depends on the font the machine supplies.
    EXPECT_GE(typed.size(), 2);
    EXPECT_LT(typed.size(), 9);
    EXPECT_TRUE(QString("123456789").startsWith(typed));
    // Running out of room is silent, unlike a key the filter refuses.
    EXPECT_EQ(beeps.count(), 0);
    // Deleting makes room again.
    type("{BS}9");
    // If 123 fitted, Backspace leaves 12 and the 9 makes 129.
    EXPECT_EQ(edit->text(), typed.left(typed.size() - 1) + "9");
    // Pasting stops at the edge too.
    edit->selectAll();
    QGuiApplication::clipboard()->setText("98765432101234");
    type("{^V}");
    // Comparing counts works as long as the digits of the font are equally wide, since other
    // digits are pasted than were typed.
    EXPECT_EQ(edit->text().size(), typed.size());
}

} // namespace
