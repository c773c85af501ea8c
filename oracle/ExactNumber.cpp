#include "oracle/ExactNumber.h"

#include <QString>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace oracle {

bool numberNeedsText(int precision, int scale) {
    if (precision == 0)
        return true; // NUMBER: up to 38 digits
    if (scale == -127)
        return precision > 49; // FLOAT(n): n binary digits, 49 of them under 15 decimal ones
    return precision > kDoubleDigits;
}

std::optional<numtext::Decimal> parseNumberText(const QByteArray& text) {
    numtext::Decimal d;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        d.negative = text[i] == '-';
        ++i;
    }
    bool point = false;
    bool any = false;
    int before = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            d.digits.push_back(c);
            if (!point)
                ++before;
        } else {
            return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    d.pointPos = before;
    // Canonical: no leading or trailing zero digit; zero has neither digits nor sign.
    const std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return numtext::Decimal{};
    d.digits.erase(0, first);
    d.pointPos -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

namespace {

QString plainText(const numtext::Decimal& d) {
    if (d.isZero())
        return QStringLiteral("0");
    const QString digits = QString::fromStdString(d.digits);
    QString out = d.negative ? QStringLiteral("-") : QString();
    if (d.pointPos <= 0)
        out += QStringLiteral("0.") + QString(-d.pointPos, u'0') + digits;
    else if (d.pointPos < digits.size())
        out += digits.left(d.pointPos) + u'.' + digits.mid(d.pointPos);
    else
        out += digits + QString(d.pointPos - digits.size(), u'0');
    return out;
}

} // namespace

db::Value numberValue(const numtext::Decimal& d) {
    const QString text = plainText(d);
    if (static_cast<int>(d.digits.size()) <= kDoubleDigits)
        return db::Value::fromDouble(text.toDouble());
    const bool whole = d.pointPos >= static_cast<int>(d.digits.size());
    if (whole && d.pointPos <= 19) {
        bool ok = false;
        const qlonglong i = text.toLongLong(&ok);
        if (ok)
            return db::Value::fromInt64(i);
    }
    return db::Value::fromAnsiString(text);
}

std::optional<db::Value> numberTextValue(const char* text, std::size_t length) {
    std::size_t digits = 0;
    for (std::size_t i = 0; i < length; ++i)
        digits += (text[i] >= '0' && text[i] <= '9') ? 1 : 0;
    if (digits > 0 && digits <= static_cast<std::size_t>(kDoubleDigits)) {
        double d = 0;
        const auto [end, ec] = std::from_chars(text, text + length, d);
        if (ec == std::errc() && end == text + length)
            return db::Value::fromDouble(d);
    }
    if (const auto decimal = parseNumberText(QByteArray::fromRawData(text, qsizetype(length))))
        return numberValue(*decimal);
    return std::nullopt;
}

} // namespace oracle
