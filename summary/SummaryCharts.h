#pragma once

#include "summary/SummaryLayout.h"

namespace summary {

struct LineSummary;
struct SummaryPeriod;

// A page of charts for a line: the daily share of half carcasses not conforming, one line
// per chamber over every day of the period (broken where the line slaughtered and the
// chamber had no readings, not across days without slaughter), and the
// histogram of the period's pH readings in steps of 0.05. Starts its page through startPage.
void writeSummaryCharts(PageCanvas& canvas, const LineSummary& line, const SummaryPeriod& period,
                        const StartPage& startPage);

// The smallest of 1, 2 and 5 times a power of ten that is at least value (1 for nothing).
double niceCeiling(double value);

} // namespace summary
