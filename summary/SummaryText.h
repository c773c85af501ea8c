#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace summary {

// Figures as the plant reads them: decimal comma, "-" where there is nothing to show.
QString percentText(std::optional<double> share); // 0.125 -> "12,5"
QString decimalText(std::optional<double> value, int decimals);
QString dateText(const QDate& day); // dd/mm/yyyy
QString situationText(int situacao);

} // namespace summary
