#pragma once

#include <QString>

namespace exporting {

struct RegisterExtract;

// Writes the register as a workbook: one sheet per chamber opening (the page header's
// filters, the chamber header, the lots, the readings with the register's columns, the
// half-carcass tally per status and the pH legend), then a sheet with the tally of
// disqualification reasons when the register prints one. Numbers stay numbers (pH with two
// decimals), dates stay dates, and the readings the register flags red are filled red.
// The file appears whole or not at all, like the register's PDF; throws rpt::Error naming
// the file when it cannot be written.
void writeXlsx(const RegisterExtract& extract, const QString& fileName);

} // namespace exporting
