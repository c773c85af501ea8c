#pragma once

// The sheet the summary is printed on and what every part of it shares: landscape A4, the
// page header each page starts with, the palette of the chambers.

#include "summary/PageCanvas.h"

#include <QRgb>
#include <functional>

namespace summary {

struct LineSummary;
struct PeriodSummary;

inline constexpr int kPageWidth = 297000;
inline constexpr int kPageHeight = 210000;
inline constexpr int kMargin = 10000;
inline constexpr int kContentWidth = kPageWidth - 2 * kMargin;
inline constexpr int kContentBottom = kPageHeight - kMargin;
inline constexpr int kThinPen = 200;
inline constexpr QRgb kHeadingFill = 0xffd9d9d9;
inline constexpr QRgb kGroupFill = 0xffeeeeee;

// Starts a page of a line's part of the summary and returns where its content begins.
using StartPage = std::function<int()>;

// The colour of the n-th chamber of a line, the same in its chart and its key.
QRgb chamberColor(int index);

// Starts a page with the summary's header: title, line, period, situation, page number.
int startSummaryPage(PageCanvas& canvas, const LineSummary& line, const PeriodSummary& summary);

} // namespace summary
