// The numeric edit's typing rules (forms::numedit::TypingRules, the code TNumEdit runs for
// every typed key) driven through a plain model of an edit box: keys typed, pasted texts,
// caret moves and selections in any order, then the number forms and the reading of
// whatever text results. The widget itself costs milliseconds a key (events, fonts, the
// style); the rules alone take microseconds.
//
// Byte 0: decimals. Byte 1: bit 0 thousand separators, bit 1 US separators, bit 2 read-only,
// bits 3-7 the box's width. Then commands: 0x01 pastes the text up to the next 0x00, 0x02
// selects all, 0x03 to 0x06 are Backspace, Home, End and Delete, 0x07 sets the value from
// the next 8 bytes, 0x0e and 0x0f move the caret left and right, 0x10 and 0x11 extend the
// selection left and right; any other character is typed.
#include "forms/TNumEdit.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using forms::numedit::Separators;

// Width of a text in the model's units: digits one, other characters one to three, and a
// pair of equal digits one less (kerning), so widths do not simply add up.
int widthOf(const QString& text) {
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        width += (c >= u'0' && c <= u'9') ? 1 : 1 + c % 3;
        if (i > 0 && c >= u'0' && c <= u'9' && text.at(i - 1).unicode() == c)
            width -= 1;
    }
    return width;
}

[[noreturn]] void finding(const char* what, const QString& text) {
    std::fprintf(stderr, "numedit: %s: \"%s\"\n", what, qPrintable(text));
    std::abort();
}

// An edit box as QLineEdit keeps one: the text, the caret and the other end of the selection.
class ModelBox final : public forms::numedit::EditBox {
public:
    ModelBox(int width, bool readOnly) : width_(width), readOnly_(readOnly) {}

    QString text() const override { return text_; }
    int cursorPosition() const override { return cursor_; }
    bool hasSelectedText() const override { return anchor_ != cursor_; }
    int selectionStart() const override { return hasSelectedText() ? low() : -1; }
    int selectedLength() const override { return high() - low(); }
    bool isReadOnly() const override { return readOnly_; }
    bool fitsVisibleWidth(const QString& text) const override { return widthOf(text) <= width_; }
    void setText(const QString& text) override {
        text_ = text;
        anchor_ = cursor_ = static_cast<int>(text_.size());
    }
    // Like QLineEdit, a position past the end is ignored.
    void setCursorPosition(int position) override {
        if (position <= text_.size())
            anchor_ = cursor_ = std::max(0, position);
    }
    void insert(const QString& text) override {
        removeSelection();
        text_.insert(cursor_, text);
        anchor_ = cursor_ += static_cast<int>(text.size());
    }
    void backspace() override {
        if (hasSelectedText()) {
            removeSelection();
        } else if (cursor_ > 0) {
            const int n = cursor_ > 1 && text_.at(cursor_ - 1).isLowSurrogate() &&
                                  text_.at(cursor_ - 2).isHighSurrogate()
                              ? 2
                              : 1;
            text_.remove(cursor_ - n, n);
            anchor_ = cursor_ -= n;
        }
    }
    void del() {
        if (hasSelectedText()) {
            removeSelection();
        } else if (cursor_ < text_.size()) {
            const int n = text_.at(cursor_).isHighSurrogate() && cursor_ + 1 < text_.size() &&
                                  text_.at(cursor_ + 1).isLowSurrogate()
                              ? 2
                              : 1;
            text_.remove(cursor_, n);
        }
    }
    void copy() override {
        if (hasSelectedText())
            clipboard = text_.mid(low(), high() - low());
    }
    void cut() override {
        if (hasSelectedText()) {
            copy();
            removeSelection();
        }
    }
    void paste() override {
        if (readOnly_)
            return;
        QString pasted = clipboard;
        // Only the first line, as TNumEdit pastes.
        const auto lineEnd = std::find_if(pasted.cbegin(), pasted.cend(), [](QChar c) {
            return c == QLatin1Char('\r') || c == QLatin1Char('\n');
        });
        pasted.truncate(lineEnd - pasted.cbegin());
        const auto withInsertion = [this](const QString& piece) {
            return QString(text_).replace(low(), high() - low(), piece);
        };
        const qsizetype n =
            forms::numedit::fittingLength(pasted, widthOf, withInsertion, width_, 0);
        checkFitting(pasted, n, withInsertion);
        pasted.truncate(n);
        if (!pasted.isEmpty())
            insert(pasted);
    }
    void beep() override {}

    void selectAll() {
        anchor_ = 0;
        cursor_ = static_cast<int>(text_.size());
    }
    void move(int step, bool select) {
        cursor_ = std::clamp(cursor_ + step, 0, static_cast<int>(text_.size()));
        if (!select)
            anchor_ = cursor_;
    }
    void home() { anchor_ = cursor_ = 0; }
    void end() { anchor_ = cursor_ = static_cast<int>(text_.size()); }

    QString clipboard;

private:
    int low() const { return std::min(anchor_, cursor_); }
    int high() const { return std::max(anchor_, cursor_); }
    void removeSelection() {
        text_.remove(low(), high() - low());
        anchor_ = cursor_ = low();
    }
    // What fits is the longest start of the paste that fits, and never half a character.
    template <typename Insertion>
    void checkFitting(const QString& pasted, qsizetype n, const Insertion& withInsertion) const {
        const auto fits = [&](qsizetype k) {
            return widthOf(withInsertion(pasted.left(k))) <= width_;
        };
        if (n < 0 || n > pasted.size())
            finding("fitting length out of the paste", pasted);
        if (n > 0 && n < pasted.size() && pasted.at(n).isLowSurrogate() &&
            pasted.at(n - 1).isHighSurrogate())
            finding("paste cut inside a character", pasted);
        if (n > 0 && !fits(n))
            finding("pasted part does not fit", pasted);
        if (n < pasted.size()) {
            const qsizetype next =
                n + 1 < pasted.size() && pasted.at(n + 1).isLowSurrogate() ? n + 2 : n + 1;
            if (fits(next))
                finding("a longer start of the paste fits", pasted);
        }
    }

    QString text_;
    int cursor_ = 0;
    int anchor_ = 0;
    int width_;
    bool readOnly_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const Separators separators = data[1] & 2 ? Separators{QLatin1Char('.'), QLatin1Char(',')}
                                              : Separators{QLatin1Char(','), QLatin1Char('.')};
    const int decimals = data[0] % 32;
    ModelBox box(8 + (data[1] >> 3) * 2, (data[1] & 4) != 0);
    forms::numedit::TypingRules rules(box, decimals, separators);
    const QString commands = QString::fromUtf8(reinterpret_cast<const char*>(data + 2),
                                               static_cast<qsizetype>(size - 2));
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const char16_t c = commands.at(i).unicode();
        switch (c) {
        case 0x01: {
            qsizetype end = commands.indexOf(QChar(0), i + 1);
            if (end < 0)
                end = commands.size();
            box.clipboard = commands.mid(i + 1, end - i - 1);
            rules.type(QChar(22)); // Ctrl+V
            i = end;
            break;
        }
        case 0x02:
            box.selectAll();
            break;
        case 0x03:
            rules.type(QChar(8));
            break;
        case 0x04:
            box.home();
            break;
        case 0x05:
            box.end();
            break;
        case 0x06:
            box.del();
            break;
        case 0x07: {
            const QByteArray bytes = commands.mid(i + 1, 8).toUtf8();
            double v = 0;
            std::memcpy(&v, bytes.constData(), std::min<std::size_t>(sizeof v, bytes.size()));
            // As SetValue does in the focused box: the new text, all of it selected.
            box.setText(forms::numedit::fixedForm(v, decimals, separators));
            box.selectAll();
            i += 8;
            break;
        }
        case 0x0e:
        case 0x0f:
        case 0x10:
        case 0x11:
            box.move(c % 2 ? 1 : -1, c >= 0x10);
            break;
        default:
            rules.type(QChar(c));
            break;
        }
    }
    // Whatever the text, its fixed form reads back as itself, and the number form is the
    // fixed form with thousand separators.
    const long double value = forms::numedit::textToValue(box.text(), separators);
    const QString fixed = forms::numedit::fixedForm(value, decimals, separators);
    if (forms::numedit::fixedForm(forms::numedit::textToValue(fixed, separators), decimals,
                                  separators) != fixed)
        finding("fixed form does not read back", fixed);
    QString grouped = forms::numedit::numberForm(value, decimals, separators);
    if (grouped.remove(separators.thousand) != fixed)
        finding("number form is not the fixed form grouped", fixed);
    return 0;
}
