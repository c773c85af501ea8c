#pragma once

#include <cmath>

namespace rpt {

// Every layout measure of the engine is an integer number of micrometres. Text is measured
// at a fixed reference resolution, so the same line breaks and widths come out on every
// device; renderers scale from there.
constexpr int kMicronsPerInch = 25400;
constexpr int kReferenceDpi = 1200;
constexpr double kMicronsPerDot = double(kMicronsPerInch) / kReferenceDpi;

inline int mm(double millimetres) {
    return static_cast<int>(std::lround(millimetres * 1000.0));
}
inline int inches(double value) {
    return static_cast<int>(std::lround(value * kMicronsPerInch));
}
inline int points(double value) {
    return static_cast<int>(std::lround(value * kMicronsPerInch / 72.0));
}
inline double toMillimetres(int microns) {
    return microns / 1000.0;
}
inline double toPoints(int microns) {
    return microns * 72.0 / kMicronsPerInch;
}
inline double toDots(int microns) {
    return microns / kMicronsPerDot;
}
inline int fromDots(double dots) {
    return static_cast<int>(std::lround(dots * kMicronsPerDot));
}

} // namespace rpt
