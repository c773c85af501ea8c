#include "report/IntegerText.h"

#include <cstdint>
#include <limits>

namespace report {

int StrToInt(const QString& text) {
    const auto fail = [&]() -> int {
        throw ConversionError(QStringLiteral("'%1' não é um número inteiro válido").arg(text));
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return fail();
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fail();
        value = value * 10 + (c.unicode() - '0');
        if (value > std::int64_t{std::numeric_limits<int>::max()} + 1)
            return fail();
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return fail();
    return static_cast<int>(value);
}

int StrToIntFromList(const QString& text, const QString& listCaption, int lineNumber) {
    try {
        return StrToInt(text);
    } catch (const ConversionError& e) {
        throw ConversionError(QStringLiteral("Lista \"%1\", linha %2: %3")
                                  .arg(listCaption)
                                  .arg(lineNumber)
                                  .arg(QString::fromStdString(e.what())));
    }
}

} // namespace report
