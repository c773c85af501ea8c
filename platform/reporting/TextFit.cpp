#include "platform/reporting/TextFit.h"

#include "platform/reporting/Page.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace rpt {

LineFit fitLine(double textWidth, double boxWidth, quint8 alignFlags) {
    LineFit fit;
    if (textWidth <= boxWidth || textWidth <= 0)
        return fit;
    fit.scale = std::max(boxWidth / textWidth, kMinimumTextScale);
    const double drawn = textWidth * fit.scale;
    fit.clipped = drawn > boxWidth;
    if (alignFlags & PageItem::AlignRight)
        fit.offset = boxWidth - drawn;
    else if (alignFlags & PageItem::AlignCenter)
        fit.offset = (boxWidth - drawn) / 2;
    return fit;
}

QString elideLine(const QString& text, double boxWidth,
                  const std::function<double(const QString&)>& width) {
    const QString mark(QChar(0x2026));
    const double room = boxWidth / kMinimumTextScale;
    if (width(text) <= room)
        return text;
    // The longest beginning that fits, ending where a character ends (an accent written
    // after its letter stays with it). Widths grow with the beginning, so the search
    // halves the candidates each time.
    std::vector<qsizetype> ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.size();
         at = graphemes.toNextBoundary())
        ends.push_back(at);
    QString best = mark;
    std::size_t low = 0, high = ends.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        qsizetype keep = ends[middle];
        while (keep > 0 && text.at(keep - 1).isSpace())
            --keep;
        const QString candidate = text.left(keep) + mark;
        if (width(candidate) <= room) {
            best = candidate;
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return best;
}

} // namespace rpt
