#pragma once

// The floor the engine is measured against: the readings table's cells drawn at fixed
// positions, two columns of fixed rows page after page, straight onto QPdfWriter or an
// image, with no layout at all. Shared by the engine benchmark and the batch benchmark.

#include "platform/reporting/Components.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace bench {

struct Cell {
    const char* caption;
    double width; // mm
    rpt::HAlign align;
};

inline const Cell kCells[] = {
    {"Lote", 6.9, rpt::HAlign::Right},
    {"Seq.", 8.2, rpt::HAlign::Center},
    {"Banda", 8.7, rpt::HAlign::Center},
    {"Habilitação", 15.9, rpt::HAlign::Center},
    {"SISBOV", 19.8, rpt::HAlign::Center},
    {"pH", 8.5, rpt::HAlign::Right},
    {"Conforme Para", 55.8, rpt::HAlign::Center},
    {"Motivo", 19.6, rpt::HAlign::Center},
};
inline constexpr int kWrapped = 6;
inline constexpr double kRow = 3.2;

struct FloorResult {
    double total = 0;     // seconds
    double firstPage = 0; // milliseconds
    int pages = 0;
};

// rows: 8 values each, in the order of kCells. pdf: to outDir/floor.pdf, else 96 dpi images
// (the first saved as outDir/floor-page1.png).
FloorResult runFloor(const std::vector<std::vector<QVariant>>& rows, bool pdf,
                     const QString& outDir);

double cpuSeconds();
long peakKb();

} // namespace bench
