#pragma once

#include <QStringList>

namespace report {

// Splits text as the platform's comma-delimited string lists read it: commas and runs of
// blanks (spaces and control characters) separate items, blanks never belong to an item,
// an item may be enclosed in double quotes (a doubled quote inside stands for one), and an
// empty item between two commas or after a final comma counts.
QStringList splitCommaList(const QString& text);

} // namespace report
