#include "platform/reporting/ShapedText.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace rpt {

namespace {

// Lines counted or kept per font before the ones not kept are forgotten (and all of them,
// should the kept ones alone fill half of it).
constexpr qsizetype kMaxLines = 50000;
constexpr int kKeepFrom = 3;
// Counted as never kept: the font or the text does not suit drawing from glyphs.
constexpr int kNever = -1;

} // namespace

ShapedLine shapeLine(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.setTextOption(QTextOption(Qt::AlignLeft | Qt::AlignAbsolute));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // The layout puts the baseline at the line's ascent; the runs keep only what drawing
    // needs (glyphs, positions, font), measured from the baseline.
    const double baseline = line.ascent();
    ShapedLine shaped;
    const QList<QGlyphRun> runs = line.glyphRuns();
    shaped.runs.reserve(runs.size());
    for (const QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= baseline;
        QGlyphRun kept;
        kept.setRawFont(run.rawFont());
        kept.setGlyphIndexes(run.glyphIndexes());
        kept.setPositions(positions);
        shaped.runs.push_back(std::move(kept));
    }
    return shaped;
}

bool ShapedTextCache::suitsFont(const QFont& font) {
    return !font.underline() && !font.overline() && !font.strikeOut();
}

bool ShapedTextCache::suitsText(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            return false; // controls
        if (u < 0x0590)
            continue; // Latin, Greek, Cyrillic and the like: left to right
        if (u == 0x2028 || u == 0x2029)
            return false; // line and paragraph separators
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

const ShapedLine* ShapedTextCache::find(int fontIndex, const QFont& font, const QString& text) {
    if (fontIndex < 0)
        return nullptr;
    if (static_cast<int>(fonts_.size()) <= fontIndex)
        fonts_.resize(fontIndex + 1);
    QHash<QString, Entry>& lines = fonts_[fontIndex];
    auto it = lines.find(text);
    if (it == lines.end()) {
        if (lines.size() >= kMaxLines) {
            lines.removeIf([](const auto& e) { return e.value().seen < kKeepFrom; });
            if (lines.size() >= kMaxLines / 2)
                lines.clear();
        }
        const bool suits = suitsFont(font) && suitsText(text);
        lines.insert(text, Entry{suits ? 1 : kNever, {}});
        return nullptr;
    }
    if (it->seen == kNever)
        return nullptr;
    if (it->seen < kKeepFrom && ++it->seen == kKeepFrom)
        it->line = shapeLine(font, text);
    return it->seen == kKeepFrom ? &it->line : nullptr;
}

qsizetype ShapedTextCache::kept() const {
    qsizetype n = 0;
    for (const QHash<QString, Entry>& lines : fonts_)
        for (const Entry& e : lines)
            n += e.seen == kKeepFrom;
    return n;
}

void drawShaped(QPainter& painter, QPointF origin, const ShapedLine& line) {
    // drawText starts a line at its left end cut to 1/64 of a device unit (Qt's fixed point)
    // and adds the advances from there; glyph positions are those advances, so the glyphs
    // land on the same points.
    const QPointF at(std::trunc(origin.x() * 64) / 64, origin.y());
    for (const QGlyphRun& run : line.runs)
        painter.drawGlyphRun(at, run);
}

} // namespace rpt
