/*
 * Turns option text into values without raising errors of its own: text that does not fit gives an
 * empty optional or an invalid date, and the caller words the message.
 */
#include "apps/r10-batch/ReportChoices.h"

namespace batch {

std::optional<int> parseSituation(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("0") || t == QLatin1String("conforme"))
        return 0;
    if (t == QLatin1String("1") || t == QLatin1String("nao-conforme") ||
        t == QStringLiteral("não-conforme") || t == QLatin1String("naoconforme"))
        return 1;
    if (t == QLatin1String("2") || t == QLatin1String("todas"))
        return 2;
    return std::nullopt;
}

QDate parseSlaughterDate(const QString& text) {
    const QString t = text.trimmed();
    // 2024-03-05 fails the first format and fits the second; 31/02/2024 fits neither, as that day
    // does not exist.
    for (const char* format : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QStringList splitListOption(const QString& text) {
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        // "A, ,B" gives A and B; text of commas alone gives an empty list.
        if (!entry.isEmpty())
            out << entry;
    }
    return out;
}

} // namespace batch
