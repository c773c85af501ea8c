#pragma once

#include "platform/reporting/Components.h"

#include <span>

namespace report {

// One column of the readings table: its heading, its cell width in millimetres, the field of
// cds_RelatorioItem it shows and how the row aligns it. The printed register and the
// spreadsheet export both take their columns from here, so they cannot disagree.
struct ReadingColumn {
    const char* caption; // UTF-8; a line break where the printed heading wraps
    double width;
    const char* field;
    rpt::HAlign align;
};

std::span<const ReadingColumn> readingColumns();

} // namespace report
