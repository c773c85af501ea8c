#include "platform/text/Decimal.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace {

using numtext::Decimal;

// Plain text of a decimal, e.g. "-1.01", "0.0005", "1200".
std::string plain(const Decimal& d) {
    if (d.isZero())
        return "0";
    std::string s = d.negative ? "-" : "";
    if (d.pointPos <= 0) {
        s += "0." + std::string(static_cast<size_t>(-d.pointPos), '0') + d.digits;
        return s;
    }
    std::string digits = d.digits;
    if (static_cast<int>(digits.size()) < d.pointPos)
        digits.resize(static_cast<size_t>(d.pointPos), '0');
    s += digits.substr(0, static_cast<size_t>(d.pointPos));
    if (static_cast<int>(digits.size()) > d.pointPos)
        s += "." + digits.substr(static_cast<size_t>(d.pointPos));
    return s;
}

struct ReadCase {
    long double value;
    int significant;
    std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << static_cast<double>(c.value) << " with " << c.significant << " digits";
}

class ReadsBinaryValues : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsBinaryValues, AsTheirCorrectlyRoundedLeadingDigits) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(plain(Decimal::fromBinary(c.value, c.significant)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadsBinaryValues,
                         testing::Values(
                             // 1.005 is 1.00499999999999989341... in binary: the client sees its 18
                             // digits, the server's 15 give back the decimal it was typed as.
                             ReadCase{1.005, 18, "1.00499999999999989"},
                             ReadCase{1.005, 15, "1.005"},
                             ReadCase{0.1, 18, "0.100000000000000006"}, ReadCase{0.1, 15, "0.1"},
                             ReadCase{0.125, 18, "0.125"}, ReadCase{-2.5, 15, "-2.5"},
                             ReadCase{1200, 18, "1200"}, ReadCase{0.0005, 15, "0.0005"},
                             ReadCase{-0.0, 18, "0"},
                             ReadCase{std::numeric_limits<double>::infinity(), 18, "0"},
                             ReadCase{std::numeric_limits<double>::quiet_NaN(), 15, "0"}));

struct RoundCase {
    long double value;
    int significant;
    int fractionDigits;
    std::string expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << static_cast<double>(c.value) << " (" << c.significant << " digits) to "
        << c.fractionDigits;
}

class RoundsHalfAwayFromZero : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundsHalfAwayFromZero, AtTheGivenFractionDigits) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(plain(Decimal::fromBinary(c.value, c.significant).rounded(c.fractionDigits)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundsHalfAwayFromZero,
    testing::Values(
        // The digit count decides 1.005: below the half on the client, the half on the server.
        RoundCase{1.005, 18, 2, "1"}, RoundCase{1.005, 15, 2, "1.01"},
        // 0.125 is exact in binary: a true half, away from zero either side.
        RoundCase{0.125, 18, 2, "0.13"}, RoundCase{-0.125, 18, 2, "-0.13"},
        RoundCase{0.5, 18, 0, "1"}, RoundCase{0.49, 15, 0, "0"},
        // Carries run through every nine and may add a digit before the point.
        RoundCase{9.995, 15, 2, "10"}, RoundCase{999.5, 15, 0, "1000"},
        RoundCase{-99.96, 15, 1, "-100"}, RoundCase{0.0995, 15, 3, "0.1"},
        RoundCase{1.9951, 15, 2, "2"},
        // Negative counts round to tens and hundreds.
        RoundCase{45, 15, -1, "50"}, RoundCase{1449, 15, -2, "1400"}, RoundCase{449, 15, -3, "0"},
        // Nothing left to round: the value stays.
        RoundCase{1.25, 15, 5, "1.25"}));

TEST(DecimalRounding, ANegativeValueRoundedToZeroLosesItsSign) {
    for (const long double value : {-0.001L, -0.0L, -0.004L}) {
        const Decimal d = Decimal::fromBinary(value, 18).rounded(2);
        EXPECT_TRUE(d.isZero()) << static_cast<double>(value);
        EXPECT_FALSE(d.negative) << static_cast<double>(value);
    }
    const Decimal kept = Decimal::fromBinary(-0.005L, 15).rounded(2);
    EXPECT_TRUE(kept.negative);
    EXPECT_EQ(plain(kept), "-0.01");
}

TEST(DecimalRounding, KeepsTheDigitsCanonical) {
    const Decimal d = Decimal::fromBinary(10.5, 15).rounded(0);
    EXPECT_EQ(d.digits, "11");
    EXPECT_EQ(d.pointPos, 2);
    const Decimal carried = Decimal::fromBinary(99.99, 15).rounded(1);
    EXPECT_EQ(carried.digits, "1");
    EXPECT_EQ(carried.pointPos, 3);
}

} // namespace
