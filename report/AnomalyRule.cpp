#include "report/AnomalyRule.h"

namespace report {

bool temAnomalia(const QString& anomalias) {
    return !anomalias.trimmed().isEmpty();
}

} // namespace report
