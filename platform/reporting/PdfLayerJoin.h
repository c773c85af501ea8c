#pragma once

#include <vector>

class QIODevice;

namespace rpt {

// One part of a layered PDF: a whole file Qt's writer made of some consecutive pages of a
// document, drawn without what could not be drawn yet, followed by one page for each of them,
// in the same order, with what goes over it (the page numbers, drawn once the count is known).
struct LayeredPart {
    QIODevice* file = nullptr; // whole, and able to seek
    bool reversed = false;     // its pages run from the last towards the first
};

// Joins layered parts into one PDF in `out`: every page of the first part, then of the next,
// in the document's order, each with its layer drawn over it as a content stream of its own
// (the page's own content wrapped in q/Q, so the layer starts from the page's initial state),
// and the two pages' resources merged. The layer pages themselves are left out. The first
// part's catalog, information and identification stay; the other parts' are dropped, and
// their objects follow under new numbers. Every font subset is tagged after its descriptor's
// number in the joined file, in its descriptor and in the font's /BaseFont, so no two share a
// name. Throws rpt::Error when a part is not the shape Qt's writer makes.
void joinLayeredPdf(QIODevice& out, const std::vector<LayeredPart>& parts);

} // namespace rpt
