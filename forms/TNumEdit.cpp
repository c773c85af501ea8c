#include "forms/TNumEdit.h"

#include "platform/text/Decimal.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace forms {

namespace numedit {
namespace {

// QLineEdit keeps this many pixels between its contents rectangle and the text.
constexpr int lineEditMargin = 2;

constexpr char16_t ctrlC = 3;
constexpr char16_t backspaceKey = 8;
constexpr char16_t ctrlV = 22;
constexpr char16_t ctrlX = 24;

QString format(long double value, int decimals, QChar decimal, QChar thousand) {
    decimals = std::clamp(decimals, 0, 255);
    if (!std::isfinite(value))
        value = 0;
    // The extended type's 18 significant digits, rounded half away from zero to the
    // requested decimals.
    const numtext::Decimal rounded = numtext::Decimal::fromBinary(value, 18).rounded(decimals);
    const std::string& digits = rounded.digits;
    const int intDigits = rounded.pointPos;
    auto digitAt = [&](int index) {
        return index >= 0 && index < static_cast<int>(digits.size())
                   ? digits[static_cast<size_t>(index)]
                   : '0';
    };
    QString integer;
    for (int i = 0; i < intDigits; ++i)
        integer += QLatin1Char(digitAt(i));
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    QString fraction;
    for (int i = 0; i < decimals; ++i)
        fraction += QLatin1Char(digitAt(intDigits + i));

    const bool zero =
        std::all_of(integer.begin(), integer.end(), [](QChar c) { return c == '0'; }) &&
        std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == '0'; });
    if (!thousand.isNull())
        for (int at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, thousand);
    QString text;
    if (value < 0 && !zero)
        text += QLatin1Char('-');
    text += integer;
    if (decimals > 0)
        text += decimal + fraction;
    return text;
}

} // namespace

Separators regionalSeparators() {
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    return {decimal.isEmpty() ? QChar('.') : decimal.front(),
            group.isEmpty() ? QChar() : group.front()};
}

QString fixedForm(long double value, int decimals, const Separators& separators) {
    return format(value, decimals, separators.decimal, QChar());
}

QString numberForm(long double value, int decimals, const Separators& separators) {
    return format(value, decimals, separators.decimal, separators.thousand);
}

long double textToValue(const QString& text, const Separators& separators) {
    std::string accumulator = "0";
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            accumulator += static_cast<char>(c.unicode());
        } else if (c == separators.decimal && !separatorSeen) {
            accumulator += '.';
            separatorSeen = true;
        }
    }
    long double value = 0;
    // Locale-independent: Qt has set the C library's locale to the user's by now.
    const auto result =
        std::from_chars(accumulator.data(), accumulator.data() + accumulator.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VALL;
    if (accumulator != "0" && !text.isEmpty() && text.front() == QLatin1Char('-'))
        value = -value;
    return value;
}

int textLeft(TextAlignment alignment, const QRect& rect, int textWidth, int margin) {
    const int left = rect.left();
    const int right = rect.left() + rect.width(); // just past the last pixel
    switch (alignment) {
    case TextAlignment::Left:
        break;
    case TextAlignment::Right:
        return right - textWidth - margin - 1;
    case TextAlignment::Center:
        return (left + right - textWidth) / 2;
    }
    return left + margin;
}

void TypingRules::refuse(QChar& key) {
    box_.beep();
    key = QChar();
}

int TypingRules::selStart() const {
    return box_.hasSelectedText() ? box_.selectionStart() : box_.cursorPosition();
}

bool TypingRules::wholeTextSelected() const {
    return box_.selectedLength() == box_.text().size();
}

long double TypingRules::value() const {
    return textToValue(box_.text(), separators_);
}

void TypingRules::FilterKey(QChar& Key) {
    const QChar decimal = separators_.decimal;
    if (Key == QLatin1Char(',') || Key == QLatin1Char('.'))
        Key = decimal;
    const char16_t code = Key.unicode();
    // The regional separator is accepted whatever it is, not only a comma or a dot.
    const bool allowed = code == ctrlC || code == backspaceKey || code == ctrlV || code == ctrlX ||
                         Key == QLatin1Char(',') || Key == QLatin1Char('-') ||
                         Key == QLatin1Char('.') || Key == decimal ||
                         (code >= u'0' && code <= u'9');
    if (!allowed) {
        refuse(Key);
        return;
    }
    // Nothing can be typed in front of the minus sign.
    if (value() < 0 && selStart() == 0 && !box_.hasSelectedText() && Key != QLatin1Char('-')) {
        refuse(Key);
        return;
    }
    if (Key == decimal && decimals_ == 0)
        refuse(Key);
}

void TypingRules::ToggleSign(QChar& Key) {
    if (Key != QLatin1Char('-') || wholeTextSelected())
        return; // a minus typed over the whole text replaces it
    const int caret = selStart();
    const QString before = box_.text();
    const long double current = value();
    QString after = before;
    if (current > 0)
        after.prepend(QLatin1Char('-'));
    else if (current < 0)
        after.remove(0, 1);
    if (after != before)
        box_.setText(after);
    box_.setCursorPosition(
        std::clamp(caret + int(after.size() - before.size()), 0, int(after.size())));
    Key = QChar();
}

void TypingRules::PlaceDecimalSeparator(QChar& Key) {
    const QChar decimal = separators_.decimal;
    if (Key != decimal)
        return;
    const QString current = box_.text();
    const int existing = current.indexOf(decimal);
    const bool whole = wholeTextSelected();
    if (existing >= 0 && !whole) {
        box_.setCursorPosition(existing + 1);
        Key = QChar();
        return;
    }
    const int caret = selStart();
    if (!whole && current.size() - caret > decimals_) {
        box_.setText(current.left(caret + decimals_));
        box_.setCursorPosition(caret);
    }
}

void TypingRules::LimitDecimals(QChar& Key) {
    // Backspace makes room rather than taking it; copy and cut type nothing, so they must
    // not cost the last digit either.
    if (Key == QChar(backspaceKey) || Key == QChar(ctrlC) || Key == QChar(ctrlX))
        return;
    const QString current = box_.text();
    const int separator = current.indexOf(separators_.decimal);
    if (separator < 0 || box_.hasSelectedText())
        return;
    const int caret = box_.cursorPosition();
    if (caret <= separator || current.size() - separator - 1 < decimals_)
        return;
    if (caret < current.size()) {
        box_.setText(current.left(current.size() - 1));
        box_.setCursorPosition(caret);
    } else {
        refuse(Key);
    }
}

void TypingRules::type(QChar key) {
    for (auto step : {&TypingRules::FilterKey, &TypingRules::ToggleSign,
                      &TypingRules::PlaceDecimalSeparator, &TypingRules::LimitDecimals}) {
        if (key.isNull())
            return;
        (this->*step)(key);
    }
    if (!key.isNull())
        typeCharacter(key);
}

void TypingRules::typeCharacter(QChar key) {
    switch (key.unicode()) {
    case backspaceKey:
        if (!box_.isReadOnly())
            box_.backspace();
        return;
    case ctrlC:
        box_.copy();
        return;
    case ctrlX:
        if (!box_.isReadOnly())
            box_.cut();
        return;
    case ctrlV:
        box_.paste();
        return;
    default:
        break;
    }
    // The box does not scroll: once the text fills its visible width, it takes no more.
    if (box_.isReadOnly())
        return;
    QString candidate = box_.text();
    candidate.replace(selStart(), box_.selectedLength(), QString(key));
    if (box_.fitsVisibleWidth(candidate))
        box_.insert(QString(key));
}

qsizetype fittingLength(const QString& pasted, const std::function<int(const QString&)>& width,
                        const std::function<QString(const QString&)>& withInsertion, int available,
                        int slack) {
    // Character widths summed one by one say nearly where the box fills, in one pass that
    // stops there; the exact measure of the whole line then settles the last characters
    // (kerning, shaping). Measuring every shorter text in turn grew with the square of the
    // paste.
    // A cut never splits a character made of two code units.
    auto boundary = [&](qsizetype n) {
        return n > 0 && n < pasted.size() && pasted.at(n).isLowSurrogate() ? n - 1 : n;
    };
    auto fits = [&](qsizetype n) {
        return width(withInsertion(pasted.left(n))) + slack <= available;
    };
    int total = width(withInsertion(QString()));
    qsizetype length = 0;
    while (length < pasted.size() && total <= available) {
        const qsizetype next = boundary(length + 1) == length ? length + 2 : length + 1;
        total += width(pasted.mid(length, next - length));
        length = std::min(next, pasted.size());
    }
    if (!fits(length)) {
        // Usually one character too many; halving keeps odd texts from costing more.
        qsizetype good = 0, bad = length;
        while (bad - good > 1) {
            qsizetype middle = boundary(good + (bad - good) / 2);
            // Halfway falls inside the character right after `good`: try that one whole.
            if (middle <= good)
                middle = boundary(good + 1) == good ? good + 2 : good + 1;
            if (middle >= bad)
                break;
            (fits(middle) ? good : bad) = middle;
        }
        return good;
    }
    while (length < pasted.size()) {
        const qsizetype longer = boundary(length + 1) == length ? length + 2 : length + 1;
        if (longer > pasted.size() || !fits(longer))
            break;
        length = longer;
    }
    return length;
}

} // namespace numedit

namespace {

Qt::Alignment qtAlignment(TNumEdit::TAlignment alignment) {
    switch (alignment) {
    case TNumEdit::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

numedit::TextAlignment textAlignment(TNumEdit::TAlignment alignment) {
    switch (alignment) {
    case TNumEdit::taLeftJustify:
        return numedit::TextAlignment::Left;
    case TNumEdit::taCenter:
        return numedit::TextAlignment::Center;
    case TNumEdit::taRightJustify:
        break;
    }
    return numedit::TextAlignment::Right;
}

} // namespace

// The control as the typing rules see it.
class TNumEdit::WidgetBox final : public numedit::EditBox {
public:
    explicit WidgetBox(TNumEdit& edit) : edit_(edit) {}
    QString text() const override { return edit_.text(); }
    int cursorPosition() const override { return edit_.cursorPosition(); }
    bool hasSelectedText() const override { return edit_.hasSelectedText(); }
    int selectionStart() const override { return edit_.selectionStart(); }
    int selectedLength() const override { return static_cast<int>(edit_.selectedText().size()); }
    bool isReadOnly() const override { return edit_.isReadOnly(); }
    bool fitsVisibleWidth(const QString& text) const override {
        return edit_.fitsVisibleWidth(text);
    }
    void setText(const QString& text) override { edit_.setText(text); }
    void setCursorPosition(int position) override { edit_.setCursorPosition(position); }
    void insert(const QString& text) override { edit_.insert(text); }
    void backspace() override { edit_.backspace(); }
    void copy() override { edit_.copy(); }
    void cut() override { edit_.cut(); }
    void paste() override { edit_.pasteFitting(); }
    void beep() override { ui::beep(); }

private:
    TNumEdit& edit_;
};

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(qtAlignment(FAlignment));
    // Text arrives by typing (filtered) or pasting; dropped text would bypass both.
    setAcceptDrops(false);
}

TNumEdit::~TNumEdit() = default;

void TNumEdit::SetAlignment(TAlignment NewValue) {
    if (NewValue == FAlignment)
        return;
    FAlignment = NewValue;
    QLineEdit::setAlignment(qtAlignment(FAlignment));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(int NewValue) {
    FDecimals = std::clamp(NewValue, 0, 255);
    setText(fixed(Value()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool NewValue) {
    if (NewValue == FShowSeparator)
        return;
    FShowSeparator = NewValue;
    update();
}

long double TNumEdit::Value() const {
    return TextToValue(text());
}

void TNumEdit::SetValue(long double NewValue) {
    setText(fixed(NewValue));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::DisplayText() const {
    const numedit::Separators separators = numedit::regionalSeparators();
    return FShowSeparator ? numedit::numberForm(Value(), FDecimals, separators)
                          : numedit::fixedForm(Value(), FDecimals, separators);
}

long double TNumEdit::TextToValue(const QString& text) const {
    return numedit::textToValue(text, numedit::regionalSeparators());
}

QString TNumEdit::fixed(long double value) const {
    return numedit::fixedForm(value, FDecimals, numedit::regionalSeparators());
}

bool TNumEdit::ValidateRange() const {
    if (FMinValue == 0 && FMaxValue == 0)
        return true;
    const long double value = Value();
    return FMinValue <= value && value <= FMaxValue;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    if (event->reason() == Qt::MouseFocusReason)
        focusedByMouse_ = true;
    if (entered_) {
        // Back from another window, a popup or a failed range check: still the same visit.
        QLineEdit::focusInEvent(event);
        return;
    }
    entered_ = true;
    setText(fixed(Value()));
    QLineEdit::focusInEvent(event);
    if (OnEnter) {
        const TNotifyEvent handler = OnEnter;
        if (!ui::runGuarded([&] { handler(this); }))
            return;
    }
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    focusedByMouse_ = false;
    QLineEdit::focusOutEvent(event);
    update();
    if (!entered_ || !ui::leavesControl(*event))
        return;
    if (!ValidateRange()) {
        if (OnOutOfRange) {
            const TNotifyEvent handler = OnOutOfRange;
            ui::runGuarded([&] { handler(this); });
        } else {
            ui::beep();
        }
        selectAll();
        setFocus(Qt::OtherFocusReason);
        return;
    }
    entered_ = false;
    if (OnExit) {
        const TNotifyEvent handler = OnExit;
        ui::runExitHandler([&] { handler(this); });
    }
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // Qt hands the focus over before the press arrives: remember whether this press did.
    const bool selectAfter = focusedByMouse_ && event->button() == Qt::LeftButton;
    focusedByMouse_ = false;
    QLineEdit::mousePressEvent(event);
    if (selectAfter)
        selectAll();
}

QRect TNumEdit::textRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.marginsRemoved(textMargins());
}

TNumEdit::TextMargins TNumEdit::ComputeTextMargins() const {
    // The edit's own text sits this far in from its contents rectangle: horizontally its
    // fixed margin, vertically centred.
    const QRect rect = textRect();
    const QFontMetrics metrics(font());
    return {numedit::lineEditMargin, std::max(0, (rect.height() - metrics.height() + 1) / 2)};
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // The frame, filled with the control's colour.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect rect = textRect();
    const QString text = DisplayText();
    const QFontMetrics metrics(font());
    const TextMargins margins = ComputeTextMargins();
    const int left = numedit::textLeft(textAlignment(FAlignment), rect,
                                       metrics.horizontalAdvance(text), margins.horizontal);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setClipRect(rect);
    painter.drawText(left, rect.top() + margins.vertical + metrics.ascent(), text);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if (OnKeyDown) {
        const TKeyEvent handler = OnKeyDown;
        if (!ui::runGuarded([&] { handler(this, key, event->modifiers()); }))
            return;
    }
    QChar character = ui::keyCharacter(*event);
    if (character.isNull()) {
        // Keys that type nothing (arrows, Delete, the clipboard keys' other shortcuts) are
        // the edit's own business, unless the key-down handler consumed them.
        if (key == 0)
            return;
        if (event->matches(QKeySequence::Paste))
            pasteFitting();
        else
            QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (OnKeyPress) {
        const TKeyPressEvent handler = OnKeyPress;
        if (!ui::runGuarded([&] { handler(this, character); }))
            return;
    }
    WidgetBox box(*this);
    rules(box).type(character);
}

numedit::TypingRules TNumEdit::rules(numedit::EditBox& box) const {
    return numedit::TypingRules(box, FDecimals, numedit::regionalSeparators());
}

void TNumEdit::FilterKey(QChar& Key) {
    WidgetBox box(*this);
    rules(box).FilterKey(Key);
}

void TNumEdit::ToggleSign(QChar& Key) {
    WidgetBox box(*this);
    rules(box).ToggleSign(Key);
}

void TNumEdit::PlaceDecimalSeparator(QChar& Key) {
    WidgetBox box(*this);
    rules(box).PlaceDecimalSeparator(Key);
}

void TNumEdit::LimitDecimals(QChar& Key) {
    WidgetBox box(*this);
    rules(box).LimitDecimals(Key);
}

int TNumEdit::selStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

QString TNumEdit::withInsertion(const QString& inserted) const {
    QString result = text();
    result.replace(selStart(), selectedText().size(), inserted);
    return result;
}

bool TNumEdit::fitsVisibleWidth(const QString& candidate) const {
    // Laid out as QLineEdit does: both inner margins, one pixel of slack and the caret.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    const int available = textRect().width() - 2 * numedit::lineEditMargin;
    return QFontMetrics(font()).horizontalAdvance(candidate) + 1 + caretWidth <= available;
}

void TNumEdit::pasteFitting() {
    if (isReadOnly())
        return;
    QString pasted = QGuiApplication::clipboard()->text();
    const auto lineEnd = pasted.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        pasted.truncate(lineEnd);
    // Pasted text is not filtered, but it cannot overflow the box either: what does not fit
    // is left out.
    pasted.truncate(fittingLength(pasted));
    if (!pasted.isEmpty())
        insert(pasted);
}

int TNumEdit::fittingLength(const QString& pasted) const {
    // Measured as fitsVisibleWidth measures.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    const int available = textRect().width() - 2 * numedit::lineEditMargin;
    const QFontMetrics metrics(font());
    return static_cast<int>(numedit::fittingLength(
        pasted, [&](const QString& text) { return metrics.horizontalAdvance(text); },
        [this](const QString& piece) { return withInsertion(piece); }, available, 1 + caretWidth));
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { pasteFitting(); });
    }
    menu->exec(event->globalPos());
}

} // namespace forms
