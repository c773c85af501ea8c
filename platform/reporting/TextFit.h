#pragma once

#include <QtGlobal>

namespace rpt {

// How a single line of text goes into a box narrower than the line: its glyphs condensed
// horizontally just enough to fit, but never below kMinimumTextScale of their width
// (narrower, digits and letters stop being told apart); a line still too wide at that
// scale is clipped at the box. Screen, printer and PDF draw it the same way.
inline constexpr double kMinimumTextScale = 0.7;

struct LineFit {
    double scale = 1.0;  // horizontal scale of the glyphs
    double offset = 0.0; // from the box's left edge to where the condensed line starts
    bool clipped = false;
};

// textWidth and boxWidth in any one unit; alignFlags are the PageItem's AlignCenter /
// AlignRight flags (neither: left). A clipped line keeps the part its alignment anchors.
LineFit fitLine(double textWidth, double boxWidth, quint8 alignFlags);

} // namespace rpt
