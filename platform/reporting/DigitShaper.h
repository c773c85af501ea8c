#pragma once

#include "platform/reporting/ShapedText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <array>

namespace rpt {

// Most lines a register draws only once or twice are digits alone: ear tags, serial
// numbers. Shaping each of them through a text layout costs more than drawing it. Within a
// font, a digit is always the same glyph, and where it goes depends only on the digit
// before it (its advance, kerning with its neighbour included): the shaper learns the ten
// glyphs and the hundred pairs from the font's own layout once, and then places any run of
// digits by adding up, in the layout's fixed point, exactly where the layout puts them.
//
// It checks that model when it is made (every pair as the layout shapes and measures it)
// and again on its first lines; a font that breaks it (a digit drawn from a fallback font,
// contextual forms) leaves the shaper unusable and its lines to the text layout.
class DigitShaper {
public:
    explicit DigitShaper(const QFont& font);

    // Whether text is made of the ASCII digits alone (and is not empty).
    static bool isDigits(const QString& text);

    bool usable() const { return usable_; }

    // Both require usable() and isDigits(text). The line as shapeLine() gives it.
    ShapedLine shape(const QString& text);
    // Its advance (reference dots) as QFontMetricsF::horizontalAdvance gives it.
    double width(const QString& text);

private:
    static int digit(QChar c) { return c.unicode() - u'0'; }
    bool learn();

    QFont font_;
    QFontMetricsF metrics_;
    QRawFont rawFont_;
    double y_ = 0; // the glyphs' baseline offset in a shaped line
    std::array<quint32, 10> glyphs_{};
    // In 1/64 dot (the layout's fixed point): a digit's advance when another follows it
    // (by that one), and when it ends the line.
    std::array<std::array<qint64, 10>, 10> advances_{};
    std::array<qint64, 10> lastAdvance_{};
    bool usable_ = false;
    // Lines still compared with the text layout before the shaper is trusted alone.
    int shapesToCheck_ = 8;
    int widthsToCheck_ = 8;
};

} // namespace rpt
