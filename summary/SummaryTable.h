#pragma once

#include "summary/SummaryLayout.h"

namespace summary {

struct LineSummary;

// The table of a line: per chamber, one row per slaughter day of the line (a day the chamber
// had no readings shows 0 halves and "-"), then the chamber's period; after the table, the
// legend of the pH ranges its columns count. Starts pages through startPage as it fills
// them, beginning at `top` on the current one; returns where it ended.
int writeSummaryTable(PageCanvas& canvas, const LineSummary& line, int top,
                      const StartPage& startPage);

} // namespace summary
