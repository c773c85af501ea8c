#pragma once

#include <string>

namespace numtext {

// A decimal number as its digits: |value| = 0.d1d2d3... x 10^pointPos, so pointPos of the
// digits stand before the decimal point (a negative pointPos puts that many zeros after it
// first). Canonical: no leading or trailing zero digits; zero has no digits and no sign.
struct Decimal {
    bool negative = false;
    std::string digits;
    int pointPos = 0;

    bool isZero() const { return digits.empty(); }

    // The first `significant` digits of the value's exact binary expansion, correctly
    // rounded. The client's extended type shows 18 of them, the server's NUMBER keeps 15 of a
    // double. Infinities and NaN read as zero.
    static Decimal fromBinary(long double value, int significant);

    // Half away from zero at `fractionDigits` digits after the point; a negative count rounds
    // to tens, hundreds and so on.
    Decimal rounded(int fractionDigits) const;
};

} // namespace numtext
