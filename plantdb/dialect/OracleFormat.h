#pragma once

// The server's conversions between numbers, dates and text, as the session's NLS settings
// shape them. Pure functions: the SQLite functions of Builtins.cpp and the translator's
// checks of literal masks both use them.

#include <QString>
#include <optional>
#include <string>
#include <variant>

namespace plantdb::dialect::format {

// A number as decimal digits: value = 0.d1d2d3... × 10^pointPos, sign aside. Digits carry
// no leading or trailing zeros; zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int pointPos = 0;

    static Decimal fromInteger(long long v);
    // Doubles are read with 15 significant digits, as the server's NUMBER would hold the
    // decimal value the double came from.
    static Decimal fromDouble(double v);
    bool isZero() const { return digits.empty(); }
    // Half away from zero at the given number of fraction digits.
    Decimal rounded(int fractionDigits) const;
    // Towards zero at the given number of fraction digits (may be negative).
    Decimal truncated(int fractionDigits) const;
    // The integer digits ("" for zero) and exactly n fraction digits.
    std::string integerDigits() const;
    std::string fractionDigits(int n) const;
    double toDouble() const;
    bool fitsInteger() const; // no fraction and within 64 bits
    long long toInteger() const;
};

// The server's own text of a number without a mask (TO_CHAR(n), n || ''): plain digits,
// no leading zero before the decimal character ("0,5" is ",5"), no trailing zeros.
QString numberText(const Decimal& d, QChar decimalChar);

// A parsed number mask (TO_CHAR(n, 'FM999G990D00')).
struct NumberMask {
    bool fillMode = false;    // FM
    bool textMinimum = false; // TM, TM9: the unmasked text
    QString intPart;          // '9', '0' and 'G' (',' written as G with literal=true below)
    QString intGroupChars;    // per position of intPart: the char printed for a group, or 0
    bool hasDecimal = false;
    QChar decimalLiteral; // '.' for a '.' in the mask; null for D
    QString fracPart;     // '9' and '0'
    enum class Sign { Default, LeadingS, TrailingS, TrailingMI } sign = Sign::Default;
    int width = 0; // characters of the mask without FM
};

// nullopt with *error naming the element when the mask holds something this adapter does not
// format.
std::optional<NumberMask> parseNumberMask(const QString& mask, QString* error);
QString formatNumber(const Decimal& value, const NumberMask& mask, QChar decimalChar,
                     QChar groupChar);

// Text to number as the server converts it implicitly (TO_NUMBER without a mask): blanks
// around, a sign, digits with the session's decimal character, an exponent.
std::optional<std::variant<long long, double>> parseNumber(const QString& text, QChar decimalChar);

// Dates travel as 'YYYY-MM-DD HH:MM:SS'.
struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
std::optional<DateTime> parseCanonical(const QString& text);
QString canonical(const DateTime& d);
bool isValid(const DateTime& d);

// TO_CHAR(date, fmt); *error set (ORA- message) when the format is not understood.
QString formatDate(const DateTime& d, const QString& fmt, QString* error);
// TO_DATE(text, fmt) and the implicit conversion with the NLS date format; *error holds the
// server's message when the text does not match.
std::optional<DateTime> parseDate(const QString& text, const QString& fmt, QString* error,
                                  int currentYear);
// Whether fmt is a date format this adapter can read and write (for checks at translation).
bool isDateFormat(const QString& fmt, QString* error);

// The server's LIKE: '%' and '_' over characters, case-sensitive, optional escape character.
// *error is set for an escape character not followed by '%', '_' or itself.
bool like(const QString& value, const QString& pattern, const std::optional<QChar>& escape,
          QString* error);

} // namespace plantdb::dialect::format
