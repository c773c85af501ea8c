#include "summary/SummaryPeriod.h"

namespace summary {

SummaryPeriod checkedPeriod(const QDate& from, const QDate& to) {
    if (!from.isValid())
        throw ChoiceError(QStringLiteral("Data inicial do período inválida."));
    if (!to.isValid())
        throw ChoiceError(QStringLiteral("Data final do período inválida."));
    if (from > to)
        throw ChoiceError(QStringLiteral("A data inicial (%1) é posterior à data final (%2).")
                              .arg(from.toString(QStringLiteral("dd/MM/yyyy")),
                                   to.toString(QStringLiteral("dd/MM/yyyy"))));
    return {from, to};
}

} // namespace summary
