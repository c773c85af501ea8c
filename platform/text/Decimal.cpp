#include "platform/text/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace numtext {

namespace {

// Drops leading and trailing zero digits, keeping the value; zero loses its sign.
void canonicalize(Decimal& d) {
    const size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d = Decimal{};
        return;
    }
    d.digits.erase(0, first);
    d.pointPos -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

} // namespace

Decimal Decimal::fromBinary(long double value, int significant) {
    Decimal d;
    if (value == 0 || !std::isfinite(value) || significant < 1)
        return d;
    d.negative = value < 0;
    // d.ddd...e±x, correctly rounded from the exact binary value; 64 digits are far more
    // than any binary type here has of its own.
    significant = std::min(significant, 64);
    char buffer[96];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, significant - 1);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    d.pointPos = std::atoi(text.c_str() + e + 1) + 1;
    canonicalize(d);
    return d;
}

Decimal Decimal::rounded(int fractionDigits) const {
    const int keep = pointPos + fractionDigits;
    if (keep >= static_cast<int>(digits.size()))
        return *this;
    if (keep < 0)
        return Decimal{};
    Decimal r;
    r.negative = negative;
    r.pointPos = pointPos;
    r.digits = digits.substr(0, static_cast<size_t>(keep));
    if (digits[static_cast<size_t>(keep)] >= '5') {
        int i = keep - 1;
        while (i >= 0 && r.digits[static_cast<size_t>(i)] == '9')
            r.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++r.digits[static_cast<size_t>(i)];
        } else {
            // Every kept digit carried: one more digit before the point.
            r.digits.insert(r.digits.begin(), '1');
            ++r.pointPos;
        }
    }
    canonicalize(r);
    return r;
}

} // namespace numtext
