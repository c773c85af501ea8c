// The server's conversions: number masks, date formats, implicit number reading, LIKE. The
// first byte picks the conversion; the rest is NUL-separated texts (value, mask).
#include "FuzzInput.h"
#include "plantdb/dialect/OracleFormat.h"

#include <cstddef>
#include <cstdint>

using namespace plantdb::dialect::format;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QList<QString> f = fuzz::fields(data + 1, size - 1, 3);
    const QChar decimal = (data[0] & 0x10) ? QLatin1Char('.') : QLatin1Char(',');
    const QChar group = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    QString error;
    switch (data[0] % 6) {
    case 0: { // TO_CHAR(number, mask)
        const auto number = parseNumber(f[0], decimal);
        const auto mask = parseNumberMask(f[1], &error);
        if (number && mask) {
            const Decimal d = std::holds_alternative<long long>(*number)
                                  ? Decimal::fromInteger(std::get<long long>(*number))
                                  : Decimal::fromDouble(std::get<double>(*number));
            (void)formatNumber(d, *mask, decimal, group);
            (void)numberText(d, decimal);
            (void)d.rounded(static_cast<int>(f[2].size()) - 4);
            (void)d.truncated(static_cast<int>(f[2].size()) - 4);
        }
        break;
    }
    case 1: { // TO_DATE(text, fmt), then TO_CHAR(date, fmt)
        if (const auto date = parseDate(f[0], f[1], &error, 2026)) {
            (void)formatDate(*date, f[1], &error);
            (void)canonical(*date);
        }
        break;
    }
    case 2: { // a stored date, printed with a format
        if (const auto date = parseCanonical(f[0]))
            if (isValid(*date))
                (void)formatDate(*date, f[1], &error);
        break;
    }
    case 3:
        (void)isDateFormat(f[0], &error);
        break;
    case 4: {
        const std::optional<QChar> escape =
            f[2].isEmpty() ? std::nullopt : std::optional<QChar>(f[2].at(0));
        (void)like(f[0], f[1], escape, &error);
        break;
    }
    case 5:
        if (const auto n = parseNumber(f[0], decimal))
            if (std::holds_alternative<double>(*n))
                (void)numberText(Decimal::fromDouble(std::get<double>(*n)), decimal);
        break;
    }
    return 0;
}
