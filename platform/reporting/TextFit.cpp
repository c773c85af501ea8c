#include "platform/reporting/TextFit.h"

#include "platform/reporting/Page.h"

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

} // namespace rpt
