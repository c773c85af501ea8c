#pragma once

// Internal to the generator: turns placed components into the drawing items of a page.

#include "platform/reporting/GenerationState.h"
#include "platform/reporting/Page.h"

namespace rpt::detail {

// The frame of a shape, region or line with the given top-left corner and height (a band
// segment may give a stretching box another height than its layout).
PageItem boxItem(const Placed& p, int x, int y, int height);

// Appends the items of one placed component, its top-left corner at (x, y), to the page
// being generated. Texts become a background box and one item per non-empty line.
void emitItem(Generation& gen, const Placed& p, int x, int y);

} // namespace rpt::detail
