/*
 * Holds one constant table of column settings and hands it out as a view that stays valid for the
 * whole run.
 */
#include "report/ReadingColumns.h"

namespace report {

namespace {

// The widths add up to 143.4 mm; widening one column widens the whole row unless another gives
// way.
const ReadingColumn kReadingColumns[] = {
    {"Lote", 6.9, "LOTE", rpt::HAlign::Right},
    {"Seq.", 8.2, "SEQUENCIAL", rpt::HAlign::Center},
    {"Banda", 8.7, "BANDA", rpt::HAlign::Center},
    {"Habilitação", 15.9, "PROCEDENCIA", rpt::HAlign::Center},
    {"SISBOV", 19.8, "NUMERO_DIA", rpt::HAlign::Center},
    {"pH", 8.5, "VALOR_PH", rpt::HAlign::Right},
    {"Conforme Para", 55.8, "STATUS", rpt::HAlign::Center},
    {"Motivo Descla-\nssificação", 19.6, "ANOMALIAS", rpt::HAlign::Center},
};

} // namespace

std::span<const ReadingColumn> readingColumns() {
    return kReadingColumns;
}

} // namespace report
