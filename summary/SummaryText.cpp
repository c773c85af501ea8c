/*
 * Turns figures, dates and the situation code into the text the summary prints. Shares pass
 * through decimalText after scaling to percent, so both kinds of figure round alike.
 */
#include "summary/SummaryText.h"

#include <cmath>

namespace summary {

QString decimalText(std::optional<double> value, int decimals) {
    if (!value)
        return QStringLiteral("-");
    // Half away from zero, as the server's masks round, and never "-0,0".
    const double scale = std::pow(10.0, decimals);
    // 5.125 with 2 decimals becomes 512.5, then 513, and prints "5,13". -0.04 with 1 decimal
    // rounds to negative zero, which compares equal to 0 and is replaced by plain 0.
    double rounded = std::round(*value * scale) / scale;
    if (rounded == 0)
        rounded = 0;
    return QString::number(rounded, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The empty case is handled before the multiplication, since an empty optional must not be
// dereferenced. 0.0625 gives 6.25 and prints "6,3".
QString percentText(std::optional<double> share) {
    if (!share)
        return QStringLiteral("-");
    return decimalText(*share * 100.0, 1);
}

QString dateText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// Does not validate: a code other than 0 or 1 reads "Todas".
QString situationText(int situacao) {
    switch (situacao) {
    case 0:
        return QStringLiteral("Conforme");
    case 1:
        return QStringLiteral("Não Conforme");
    default:
        return QStringLiteral("Todas");
    }
}

} // namespace summary
