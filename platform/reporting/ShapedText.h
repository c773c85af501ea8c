#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

class QPainter;

namespace rpt {

// One line of text shaped: its glyphs, in the fonts that hold them (fallbacks included),
// placed relative to the left end of its baseline, in the order QPainter::drawText draws
// them.
struct ShapedLine {
    QList<QGlyphRun> runs;
};

// Shaping a line (finding glyphs, kerning, fallback fonts) is most of what drawing a short
// text costs besides writing it out, and a report draws the same cell texts thousands of
// times. A renderer keeps the lines it draws again and again, shaped per font, and draws
// them from their glyphs. Shaping for keeping costs about twice what drawText spends on
// it, so a line is kept from its third drawing on: texts drawn once or twice (serial
// numbers, the two halves of one carcass, page counts) stay on the direct path.
class ShapedTextCache {
public:
    // The line to draw from its glyphs, or null when it is to be drawn with drawText this
    // time (its first or second drawing, or a font or text that does not suit). `fontIndex`
    // identifies `font` (the document's font table). The line stays valid until the next
    // call.
    const ShapedLine* find(int fontIndex, const QFont& font, const QString& text);

    // Whether lines in this font may come from glyphs: underline, overline and strike-out are
    // placed a fraction of a dot differently when drawn with glyphs than by drawText.
    static bool suitsFont(const QFont& font);
    // Whether this text may: tabs and other controls are spaced differently by a layout than
    // by drawText, and a right-to-left run may come out in another order (to the same look).
    static bool suitsText(const QString& text);

    // Lines kept shaped, over all fonts.
    qsizetype kept() const;

private:
    struct Entry {
        int seen = 0;
        ShapedLine line;
    };
    std::vector<QHash<QString, Entry>> fonts_;
};

// One line shaped by a text layout, its glyph positions measured from the left end of its
// baseline: what a ShapedTextCache keeps.
ShapedLine shapeLine(const QFont& font, const QString& text);

// Draws a shaped line with the left end of its baseline at `origin`, glyph for glyph where
// QPainter::drawText(origin, text) puts them.
void drawShaped(QPainter& painter, QPointF origin, const ShapedLine& line);

} // namespace rpt
