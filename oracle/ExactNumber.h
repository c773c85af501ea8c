#pragma once

// Oracle NUMBERs read as text, for the columns whose values a double cannot hold: a NUMBER
// without precision (every expression's), NUMBER(p) or NUMBER(p,s) past 15 digits, a wide
// FLOAT. ODPI-C writes them plainly ("-0.05", "12345678901234567890.125"); they become the
// project's decimal numbers and then the value the data-access layer expects.

#include "platform/db/Value.h"
#include "platform/text/Decimal.h"

#include <QByteArray>
#include <optional>

namespace oracle {

// Significant digits every decimal number up to which survives a trip through a double.
inline constexpr int kDoubleDigits = 15;

// Whether ODPI-C's default for this NUMBER (a double) could lose digits of its values.
bool numberNeedsText(int precision, int scale);

// The decimal number of ODPI-C's text; nothing when the text is no number.
std::optional<numtext::Decimal> parseNumberText(const QByteArray& text);

// The value of a decimal number: a double when it has no more digits than a double keeps
// (what the embedded driver gives too), a 64-bit integer when it is whole and fits, else
// its exact decimal text.
db::Value numberValue(const numtext::Decimal& number);

// The value of ODPI-C's text of a number (as numberValue gives it); nothing when the text is
// no number. Most values have few digits and are read straight into a double.
std::optional<db::Value> numberTextValue(const char* text, std::size_t length);

} // namespace oracle
