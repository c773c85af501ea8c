#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace rpt {

// How a single line of text goes into a box narrower than the line: its glyphs condensed
// horizontally just enough to fit, but never below kMinimumTextScale of their width
// (narrower, digits and letters stop being told apart); a line still too wide at that
// scale is cut at its end and marked with "…" (elideLine), whatever its alignment: its
// beginning is what names it (a list of reasons starts with its first code). Screen,
// printer and PDF draw it the same way.
inline constexpr double kMinimumTextScale = 0.7;

struct LineFit {
    double scale = 1.0;  // horizontal scale of the glyphs
    double offset = 0.0; // from the box's left edge to where the condensed line starts
    bool clipped = false;
};

// textWidth and boxWidth in any one unit; alignFlags are the PageItem's AlignCenter /
// AlignRight flags (neither: left). `clipped` says the line does not fit even condensed.
LineFit fitLine(double textWidth, double boxWidth, quint8 alignFlags);

// The part of a line too wide for its box (LineFit::clipped) that is drawn instead: the
// longest beginning, in whole characters and without the blanks it ends with, that fits
// the box at kMinimumTextScale followed by "…"; the mark alone when not even one character
// fits. `width` measures a text in the unit of boxWidth.
QString elideLine(const QString& text, double boxWidth,
                  const std::function<double(const QString&)>& width);

} // namespace rpt
