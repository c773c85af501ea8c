#pragma once

#include <QString>

namespace report {

// Whether a reading is flagged red: its disqualification reasons (ANOMALIAS) hold anything
// but blanks. The pH value itself is not compared with any limit; the legend shows those.
bool temAnomalia(const QString& anomalias);

} // namespace report
