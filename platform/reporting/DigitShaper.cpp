/*
 * Places lines of digits by adding up advances learned from a font, instead of laying out each
 * line as text. The constructor runs learn(), which fills the glyph, pair and last-digit tables
 * and sets usable_; shape() and width() then work from those tables alone. Their first results are
 * also compared with the real layout and metrics, and a mismatch clears usable_ while the caller
 * still gets the laid-out or measured result. Since usable_ can turn false after construction,
 * callers must ask usable() before each call, not just once.
 */
#include "platform/reporting/DigitShaper.h"

#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <cmath>
#include <optional>

namespace rpt {

namespace {

// A layout position in its fixed point (1/64), when it is one.
std::optional<qint64> fixed(double v) {
    const double scaled = v * 64;
    // Only exact multiples of 1/64 pass: 7.25 gives 464, while 7.3 gives 467.2 and is refused.
    // Sums of the accepted integers carry no rounding error, however long the line.
    if (!std::isfinite(scaled) || scaled != std::round(scaled))
        return std::nullopt;
    return static_cast<qint64>(scaled);
}

bool sameLine(const ShapedLine& a, const ShapedLine& b) {
    if (a.runs.size() != b.runs.size())
        return false;
    for (qsizetype i = 0; i < a.runs.size(); ++i) {
        const QGlyphRun& x = a.runs[i];
        const QGlyphRun& y = b.runs[i];
        if (x.rawFont() != y.rawFont() || x.glyphIndexes() != y.glyphIndexes() ||
            x.positions() != y.positions())
            return false;
    }
    return true;
}

} // namespace

DigitShaper::DigitShaper(const QFont& font) : font_(font), metrics_(font) {
    usable_ = learn();
}

bool DigitShaper::isDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

bool DigitShaper::learn() {
    if (!ShapedTextCache::suitsFont(font_))
        return false;
    for (int d = 0; d < 10; ++d) {
        const QString text(QChar(u'0' + d));
        const ShapedLine line = shapeLine(font_, text);
        if (line.runs.size() != 1 || line.runs[0].glyphIndexes().size() != 1)
            return false;
        const QGlyphRun& run = line.runs[0];
        const QPointF at = run.positions()[0];
        // Digit 0 sets the raw font and baseline that the other nine must share, because shape()
        // puts the whole line in one run with one y_.
        if (d == 0) {
            rawFont_ = run.rawFont();
            y_ = at.y();
        } else if (run.rawFont() != rawFont_ || at.y() != y_) {
            return false;
        }
        const auto last = fixed(metrics_.horizontalAdvance(text));
        if (at.x() != 0 || !last)
            return false;
        glyphs_[d] = run.glyphIndexes()[0];
        lastAdvance_[d] = *last;
    }
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            const QString text = QString(QChar(u'0' + a)) + QChar(u'0' + b);
            const ShapedLine line = shapeLine(font_, text);
            if (line.runs.size() != 1)
                return false;
            const QGlyphRun& run = line.runs[0];
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            if (run.rawFont() != rawFont_ || glyphs.size() != 2 || glyphs[0] != glyphs_[a] ||
                glyphs[1] != glyphs_[b] || positions[0] != QPointF(0, y_) || positions[1].y() != y_)
                return false;
            const auto advance = fixed(positions[1].x());
            const auto width = fixed(metrics_.horizontalAdvance(text));
            // The pair must measure as the first digit's advance plus the second's closing
            // advance. With 464 and 448 units the width has to be 912. This is what lets width()
            // finish any sum with lastAdvance_, whatever digit came before.
            if (!advance || !width || *width != *advance + lastAdvance_[b])
                return false;
            advances_[a][b] = *advance;
        }
    return true;
}

ShapedLine DigitShaper::shape(const QString& text) {
    const qsizetype n = text.size();
    QList<quint32> glyphs(n);
    QList<QPointF> positions(n);
    qint64 x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digit(text[i]);
        glyphs[i] = glyphs_[d];
        positions[i] = QPointF(static_cast<double>(x) / 64, y_);
        // The last digit has no follower and moves nothing: "417" is placed at 0, then after
        // advances_[4][1], then after advances_[1][7] more.
        if (i + 1 < n)
            x += advances_[d][digit(text[i + 1])];
    }
    ShapedLine line;
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    line.runs.push_back(std::move(run));
    if (shapesToCheck_ > 0) {
        --shapesToCheck_;
        ShapedLine laidOut = shapeLine(font_, text);
        if (!sameLine(line, laidOut)) {
            usable_ = false;
            return laidOut;
        }
    }
    return line;
}

double DigitShaper::width(const QString& text) {
    const qsizetype n = text.size();
    qint64 total = 0;
    for (qsizetype i = 0; i + 1 < n; ++i)
        total += advances_[digit(text[i])][digit(text[i + 1])];
    // Reads text[n - 1], so the text must not be empty.
    total += lastAdvance_[digit(text[n - 1])];
    const double w = static_cast<double>(total) / 64;
    if (widthsToCheck_ > 0) {
        --widthsToCheck_;
        const double measured = metrics_.horizontalAdvance(text);
        if (measured != w) {
            usable_ = false;
            return measured;
        }
    }
    return w;
}

} // namespace rpt
