#pragma once

#include <QChar>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <functional>

namespace forms {

// Number forms and reading of TNumEdit, apart from the control.
namespace numedit {

// The regional decimal and thousand separators.
struct Separators {
    QChar decimal;
    QChar thousand;
};
// The separators of the process locale (QLocale's default) in force now.
Separators regionalSeparators();

// Fixed form: plain fixed-point with `decimals` digits after the decimal separator, a
// leading minus for negative numbers, no thousand separators. Values are rounded to the
// 18 significant digits of the extended type and then half away from zero.
QString fixedForm(long double value, int decimals, const Separators& separators);
// Number form: the fixed form with thousand separators between groups of three digits.
QString numberForm(long double value, int decimals, const Separators& separators);

// Reads a text: digits and the first decimal separator count, everything else is ignored;
// a minus sign counts only as the first character, and only when a digit or separator
// follows somewhere.
long double textToValue(const QString& text, const Separators& separators);

enum class TextAlignment { Left, Right, Center };
// Left edge of a text `textWidth` wide painted into `rect` with a horizontal margin.
int textLeft(TextAlignment alignment, const QRect& rect, int textWidth, int margin);

// What the typing rules read of an edit box and do to it. TNumEdit is one; a plain model of
// a box is another, so the rules can be driven without a widget.
class EditBox {
public:
    virtual ~EditBox() = default;
    virtual QString text() const = 0;
    virtual int cursorPosition() const = 0;
    virtual bool hasSelectedText() const = 0;
    virtual int selectionStart() const = 0; // with a selection only
    virtual int selectedLength() const = 0;
    virtual bool isReadOnly() const = 0;
    // Whether the text would still fit the box's visible width.
    virtual bool fitsVisibleWidth(const QString& text) const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setCursorPosition(int position) = 0;
    // Puts a text in place of the selection, or at the caret.
    virtual void insert(const QString& text) = 0;
    virtual void backspace() = 0;
    virtual void copy() = 0;
    virtual void cut() = 0;
    // Pastes what of the clipboard's first line fits the box.
    virtual void paste() = 0;
    virtual void beep() = 0;
};

// The rules a typed character goes through in an edit box holding a number with `decimals`
// digits after the separator, in order. A step that refuses the key beeps and sets it null;
// one that consumes it sets it null silently.
class TypingRules {
public:
    TypingRules(EditBox& box, int decimals, const Separators& separators)
        : box_(box), decimals_(decimals), separators_(separators) {}

    void FilterKey(QChar& Key);
    void ToggleSign(QChar& Key);
    void PlaceDecimalSeparator(QChar& Key);
    void LimitDecimals(QChar& Key);
    // All the steps, then typing what is left of the character.
    void type(QChar key);

private:
    void refuse(QChar& key);
    int selStart() const;
    bool wholeTextSelected() const;
    long double value() const;
    void typeCharacter(QChar key);

    EditBox& box_;
    int decimals_;
    Separators separators_;
};

// How many characters of `pasted` fit in place of the selection: `width` measures a whole
// text, `withInsertion` is the box's text with a piece in place of the selection, and a text
// fits when its width plus `slack` is at most `available`. A cut never splits a character
// made of two code units.
qsizetype fittingLength(const QString& pasted, const std::function<int(const QString&)>& width,
                        const std::function<QString(const QString&)>& withInsertion, int available,
                        int slack);

} // namespace numedit

// A single-line edit box that holds one number.
//
// While focused it shows the number in plain fixed-point form for typing; without the
// focus it paints the number itself (with thousand separators when ShowSeparator is on).
// Typed characters are filtered down to those of a number, the minus key toggles the sign,
// the fractional part keeps Decimals digits, and a range can be checked on leaving. The
// regional separators are those of the process locale (QLocale's default).
//
// Events (each runs inside the guard): OnEnter, OnExit (an exit handler, see
// ui::runExitHandler), OnKeyDown (every key, before the character filter; setting Key to 0
// skips the edit's own handling of keys that type nothing), OnKeyPress (typed characters,
// before the filter; may change the character or drop it by setting it null) and
// OnOutOfRange. OnChange and the rest are QLineEdit's own signals.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment NewValue);
    int Decimals() const { return FDecimals; }
    void SetDecimals(int NewValue); // 0 to 255
    long double MaxValue() const { return FMaxValue; }
    void SetMaxValue(long double NewValue) { FMaxValue = NewValue; }
    long double MinValue() const { return FMinValue; }
    void SetMinValue(long double NewValue) { FMinValue = NewValue; }
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool NewValue);
    long double Value() const;
    void SetValue(long double NewValue);

    // The text painted while the control does not have the focus.
    QString DisplayText() const;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnOutOfRange;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    bool ValidateRange() const;
    // The steps a typed character goes through, in order (numedit::TypingRules on this box).
    // A step that refuses the key beeps and sets it null; one that consumes it sets it null
    // silently.
    void FilterKey(QChar& Key);
    void ToggleSign(QChar& Key);
    void PlaceDecimalSeparator(QChar& Key);
    void LimitDecimals(QChar& Key);

    struct TextMargins {
        int horizontal;
        int vertical;
    };
    TextMargins ComputeTextMargins() const;

private:
    long double TextToValue(const QString& text) const;
    QString fixed(long double value) const;
    class WidgetBox;
    numedit::TypingRules rules(numedit::EditBox& box) const;
    int selStart() const;
    void pasteFitting();
    // How much of a pasted text fits the box's visible width in place of the selection.
    int fittingLength(const QString& pasted) const;
    QString withInsertion(const QString& inserted) const;
    bool fitsVisibleWidth(const QString& text) const;
    QRect textRect() const;

    TAlignment FAlignment = taRightJustify;
    int FDecimals = 2;
    long double FMaxValue = 0;
    long double FMinValue = 0;
    bool FShowSeparator = true;
    // The control is the window's active control: it was entered and not left since
    // (losing the focus to another window or a popup menu does not leave it).
    bool entered_ = false;
    bool focusedByMouse_ = false;
};

} // namespace forms
