// The server's conversions of numbers and dates to and from text, and LIKE. Some 850
// lines: the number masks and the date masks each form one parser with its writer.

#include "plantdb/dialect/OracleFormat.h"

#include "platform/text/Decimal.h"

#include <QDate>
#include <QList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace plantdb::dialect::format {

namespace {

void stripTrailingZeros(std::string& s) {
    while (!s.empty() && s.back() == '0')
        s.pop_back();
}

void stripLeadingZeros(std::string& s, int& pointPos) {
    size_t k = 0;
    while (k < s.size() && s[k] == '0')
        ++k;
    s.erase(0, k);
    pointPos -= int(k);
}

Decimal fromText(const numtext::Decimal& t) {
    Decimal d;
    d.negative = t.negative;
    d.digits = t.digits;
    d.pointPos = t.pointPos;
    return d;
}

} // namespace

Decimal Decimal::fromInteger(long long v) {
    Decimal d;
    d.negative = v < 0;
    unsigned long long m =
        d.negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    d.digits = std::to_string(m);
    d.pointPos = int(d.digits.size());
    stripLeadingZeros(d.digits, d.pointPos);
    stripTrailingZeros(d.digits);
    if (d.digits.empty()) {
        d.pointPos = 0;
        d.negative = false;
    }
    return d;
}

Decimal Decimal::fromDouble(double v) {
    return fromText(numtext::Decimal::fromBinary(v, 15));
}

Decimal Decimal::rounded(int fractionDigits) const {
    return fromText(numtext::Decimal{negative, digits, pointPos}.rounded(fractionDigits));
}

Decimal Decimal::truncated(int fractionDigits) const {
    const int keep = pointPos + fractionDigits;
    if (keep >= int(digits.size()))
        return *this;
    if (keep <= 0)
        return Decimal{};
    Decimal r = *this;
    r.digits = digits.substr(0, size_t(keep));
    stripTrailingZeros(r.digits);
    if (r.digits.empty())
        return Decimal{};
    return r;
}

std::string Decimal::integerDigits() const {
    if (pointPos <= 0 || digits.empty())
        return {};
    std::string s = digits.substr(0, std::min(size_t(pointPos), digits.size()));
    while (int(s.size()) < pointPos)
        s.push_back('0');
    return s;
}

std::string Decimal::fractionDigits(int n) const {
    std::string s;
    for (int k = 0; k < n; ++k) {
        const int idx = pointPos + k;
        s.push_back(idx >= 0 && idx < int(digits.size()) ? digits[size_t(idx)] : '0');
    }
    return s;
}

double Decimal::toDouble() const {
    if (digits.empty())
        return 0.0;
    const std::string s = "0." + digits + "e" + std::to_string(pointPos);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return negative ? -v : v;
}

bool Decimal::fitsInteger() const {
    if (digits.empty())
        return true;
    if (pointPos < int(digits.size()) || pointPos > 19)
        return false;
    if (pointPos < 19)
        return true;
    const std::string s = integerDigits();
    return negative ? s <= "9223372036854775808" : s <= "9223372036854775807";
}

long long Decimal::toInteger() const {
    const std::string s = integerDigits();
    if (s.empty())
        return 0;
    unsigned long long m = 0;
    std::from_chars(s.data(), s.data() + s.size(), m);
    return negative ? static_cast<long long>(0ULL - m) : static_cast<long long>(m);
}

QString numberText(const Decimal& d, QChar decimalChar) {
    if (d.isZero())
        return QStringLiteral("0");
    QString s;
    if (d.negative)
        s += QLatin1Char('-');
    s += QString::fromStdString(d.integerDigits());
    const int frac = int(d.digits.size()) - d.pointPos;
    if (frac > 0) {
        s += decimalChar;
        s += QString::fromStdString(d.fractionDigits(frac));
    }
    return s;
}

std::optional<NumberMask> parseNumberMask(const QString& maskText, QString* error) {
    NumberMask m;
    const QString s = maskText.toUpper();
    int i = 0;
    const int n = int(s.size());
    auto bad = [&](const QString& what) -> std::optional<NumberMask> {
        if (error)
            *error = what;
        return std::nullopt;
    };
    if (s.startsWith(QLatin1String("FM"))) {
        m.fillMode = true;
        i = 2;
    }
    const QString rest = s.mid(i);
    if (rest == QLatin1String("TM") || rest == QLatin1String("TM9")) {
        m.textMinimum = true;
        return m;
    }
    if (i < n && s.at(i) == QLatin1Char('S')) {
        m.sign = NumberMask::Sign::LeadingS;
        ++i;
        ++m.width;
    }
    for (; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            (m.hasDecimal ? m.fracPart : m.intPart) += c;
            if (!m.hasDecimal)
                m.intGroupChars += QChar();
            ++m.width;
        } else if (c == QLatin1Char('G') || c == QLatin1Char(',')) {
            if (m.hasDecimal || m.intPart.isEmpty())
                return bad(QStringLiteral("ORA-01481: invalid number format model"));
            m.intPart += QLatin1Char('G');
            m.intGroupChars += (c == QLatin1Char(',') ? QLatin1Char(',') : QChar());
            ++m.width;
        } else if (c == QLatin1Char('D') || c == QLatin1Char('.')) {
            if (m.hasDecimal)
                return bad(QStringLiteral("ORA-01481: invalid number format model"));
            m.hasDecimal = true;
            if (c == QLatin1Char('.'))
                m.decimalLiteral = QLatin1Char('.');
            ++m.width;
        } else if (c == QLatin1Char('S') && i == n - 1 && m.sign == NumberMask::Sign::Default) {
            m.sign = NumberMask::Sign::TrailingS;
            ++m.width;
        } else if (c == QLatin1Char('M') && i == n - 2 && s.at(i + 1) == QLatin1Char('I') &&
                   m.sign == NumberMask::Sign::Default) {
            m.sign = NumberMask::Sign::TrailingMI;
            m.width += 2;
            break;
        } else {
            return bad(QStringLiteral("number format element '") + maskText.mid(i) +
                       QStringLiteral("'"));
        }
    }
    if (m.intPart.isEmpty() && m.fracPart.isEmpty())
        return bad(QStringLiteral("ORA-01481: invalid number format model"));
    return m;
}

QString formatNumber(const Decimal& value, const NumberMask& mask, QChar decimalChar,
                     QChar groupChar) {
    if (mask.textMinimum)
        return numberText(value, decimalChar);
    const Decimal r = value.rounded(int(mask.fracPart.size()));
    const bool negative = r.negative && !r.isZero();
    const std::string intDigits = r.integerDigits();
    int digitPositions = 0;
    int firstZero = -1;
    for (QChar c : mask.intPart) {
        if (c == QLatin1Char('0') && firstZero < 0)
            firstZero = digitPositions;
        if (c != QLatin1Char('G'))
            ++digitPositions;
    }
    if (firstZero < 0)
        firstZero = digitPositions;
    const int overflowWidth = mask.sign == NumberMask::Sign::Default ? mask.width + 1 : mask.width;
    if (int(intDigits.size()) > digitPositions)
        return QString(overflowWidth, QLatin1Char('#'));
    // A zero with no fraction positions still shows one digit.
    if (intDigits.empty() && mask.fracPart.isEmpty() && firstZero == digitPositions &&
        digitPositions > 0)
        firstZero = digitPositions - 1;

    QString field;
    bool printed = false;
    int k = 0;
    const int lead = digitPositions - int(intDigits.size());
    for (int p = 0; p < mask.intPart.size(); ++p) {
        const QChar c = mask.intPart.at(p);
        if (c == QLatin1Char('G')) {
            const QChar g =
                mask.intGroupChars.at(p).isNull() ? groupChar : mask.intGroupChars.at(p);
            field += printed ? g : QLatin1Char(' ');
            continue;
        }
        const int offset = k - lead;
        if (offset >= 0) {
            field += QLatin1Char(intDigits[size_t(offset)]);
            printed = true;
        } else if (k >= firstZero) {
            field += QLatin1Char('0');
            printed = true;
        } else {
            field += QLatin1Char(' ');
        }
        ++k;
    }
    QString body = field;
    if (mask.hasDecimal) {
        QString frac = QString::fromStdString(r.fractionDigits(int(mask.fracPart.size())));
        if (mask.fillMode) {
            int keep = int(frac.size());
            while (keep > 0 && mask.fracPart.at(keep - 1) == QLatin1Char('9') &&
                   frac.at(keep - 1) == QLatin1Char('0'))
                --keep;
            frac.truncate(keep);
        }
        body += mask.decimalLiteral.isNull() ? decimalChar : mask.decimalLiteral;
        body += frac;
    }
    int firstNonBlank = 0;
    while (firstNonBlank < body.size() && body.at(firstNonBlank) == QLatin1Char(' '))
        ++firstNonBlank;
    QString pad = body.left(firstNonBlank);
    QString rest = body.mid(firstNonBlank);
    if (mask.fillMode)
        pad.clear();
    switch (mask.sign) {
    case NumberMask::Sign::Default:
        if (mask.fillMode)
            return (negative ? QStringLiteral("-") : QString()) + rest;
        return pad + (negative ? QLatin1Char('-') : QLatin1Char(' ')) + rest;
    case NumberMask::Sign::LeadingS:
        return pad + (negative ? QLatin1Char('-') : QLatin1Char('+')) + rest;
    case NumberMask::Sign::TrailingS:
        return pad + rest + (negative ? QLatin1Char('-') : QLatin1Char('+'));
    case NumberMask::Sign::TrailingMI:
        if (mask.fillMode)
            return rest + (negative ? QStringLiteral("-") : QString());
        return pad + rest + (negative ? QLatin1Char('-') : QLatin1Char(' '));
    }
    return body;
}

std::optional<std::variant<long long, double>> parseNumber(const QString& text, QChar decimalChar) {
    const QString t = text.trimmed();
    const int n = int(t.size());
    int i = 0;
    std::string plain;
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        if (t.at(i) == QLatin1Char('-'))
            plain.push_back('-');
        ++i;
    }
    int digits = 0;
    bool fraction = false;
    bool exponent = false;
    while (i < n && t.at(i).isDigit() && t.at(i).unicode() < 128) {
        plain.push_back(char(t.at(i).unicode()));
        ++i;
        ++digits;
    }
    if (i < n && t.at(i) == decimalChar) {
        fraction = true;
        plain.push_back('.');
        ++i;
        while (i < n && t.at(i).isDigit() && t.at(i).unicode() < 128) {
            plain.push_back(char(t.at(i).unicode()));
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        exponent = true;
        plain.push_back('e');
        ++i;
        if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
            plain.push_back(char(t.at(i).unicode()));
            ++i;
        }
        int expDigits = 0;
        while (i < n && t.at(i).isDigit() && t.at(i).unicode() < 128) {
            plain.push_back(char(t.at(i).unicode()));
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    if (!fraction && !exponent) {
        long long v = 0;
        const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
        if (res.ec == std::errc() && res.ptr == plain.data() + plain.size())
            return std::variant<long long, double>(v);
    }
    double d = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), d);
    if (res.ec != std::errc())
        return std::nullopt;
    return std::variant<long long, double>(d);
}

// ---------------------------------------------------------------- dates

bool isValid(const DateTime& d) {
    return QDate::isValid(d.year, d.month, d.day) && d.hour >= 0 && d.hour < 24 && d.minute >= 0 &&
           d.minute < 60 && d.second >= 0 && d.second < 60;
}

std::optional<DateTime> parseCanonical(const QString& text) {
    if (text.size() != 19)
        return std::nullopt;
    static const char shape[] = "dddd-dd-dd dd:dd:dd";
    for (int k = 0; k < 19; ++k) {
        const QChar c = text.at(k);
        if (shape[k] == 'd' ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                            : c != QLatin1Char(shape[k]))
            return std::nullopt;
    }
    DateTime d;
    d.year = text.mid(0, 4).toInt();
    d.month = text.mid(5, 2).toInt();
    d.day = text.mid(8, 2).toInt();
    d.hour = text.mid(11, 2).toInt();
    d.minute = text.mid(14, 2).toInt();
    d.second = text.mid(17, 2).toInt();
    if (!isValid(d))
        return std::nullopt;
    return d;
}

QString canonical(const DateTime& d) {
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year, 4, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.hour, 2, 10, QLatin1Char('0'))
        .arg(d.minute, 2, 10, QLatin1Char('0'))
        .arg(d.second, 2, 10, QLatin1Char('0'));
}

namespace {

const char* const monthNames[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                  "MAY",       "JUNE",     "JULY",     "AUGUST",
                                  "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
const char* const monthNamesPt[] = {"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                    "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                    "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO"};
const char* const dayNames[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                "FRIDAY", "SATURDAY", "SUNDAY"};

enum class El {
    None,
    Literal,
    Punct,
    YYYY,
    YYY,
    YY,
    Y,
    RRRR,
    RR,
    MM,
    MON,
    MONTH,
    DD,
    DDD,
    D,
    DY,
    DAY,
    HH,
    HH12,
    HH24,
    MI,
    SS,
    AM,
    AMDOT,
    FM,
    FX
};

struct Element {
    El el = El::None;
    QString text; // as written (case decides the case of names)
};

std::optional<std::vector<Element>> tokenizeDateFormat(const QString& fmt, QString* error) {
    std::vector<Element> out;
    const QString u = fmt.toUpper();
    int i = 0;
    const int n = int(fmt.size());
    static const std::pair<const char*, El> table[] = {
        {"HH24", El::HH24},   {"HH12", El::HH12},  {"YYYY", El::YYYY},  {"RRRR", El::RRRR},
        {"MONTH", El::MONTH}, {"A.M.", El::AMDOT}, {"P.M.", El::AMDOT}, {"YYY", El::YYY},
        {"MON", El::MON},     {"DDD", El::DDD},    {"DAY", El::DAY},    {"YY", El::YY},
        {"RR", El::RR},       {"MM", El::MM},      {"DD", El::DD},      {"DY", El::DY},
        {"HH", El::HH},       {"MI", El::MI},      {"SS", El::SS},      {"AM", El::AM},
        {"PM", El::AM},       {"FM", El::FM},      {"FX", El::FX},      {"Y", El::Y},
        {"D", El::D},
    };
    while (i < n) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('"')) {
            const int end = int(fmt.indexOf(QLatin1Char('"'), i + 1));
            if (end < 0) {
                if (error)
                    *error = QStringLiteral("ORA-01821: date format not recognized");
                return std::nullopt;
            }
            out.push_back({El::Literal, fmt.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            out.push_back({El::Punct, QString(c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& [name, el] : table) {
            const QLatin1String key(name);
            if (u.mid(i, key.size()) == key) {
                out.push_back({el, fmt.mid(i, key.size())});
                i += int(key.size());
                matched = true;
                break;
            }
        }
        if (!matched) {
            if (error)
                *error = QStringLiteral("ORA-01821: date format not recognized");
            return std::nullopt;
        }
    }
    return out;
}

QString cased(const QString& name, const QString& pattern) {
    if (pattern.size() >= 2 && pattern.at(0).isUpper() && pattern.at(1).isLower())
        return name.left(1).toUpper() + name.mid(1).toLower();
    if (!pattern.isEmpty() && pattern.at(0).isLower())
        return name.toLower();
    return name.toUpper();
}

} // namespace

bool isDateFormat(const QString& fmt, QString* error) {
    return tokenizeDateFormat(fmt, error).has_value();
}

QString formatDate(const DateTime& d, const QString& fmt, QString* error) {
    const auto elements = tokenizeDateFormat(fmt, error);
    if (!elements)
        return {};
    bool fill = false;
    QString out;
    auto num = [&](int v, int width) {
        out += fill ? QString::number(v) : QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
    };
    const QDate date(d.year, d.month, d.day);
    for (const Element& e : *elements) {
        switch (e.el) {
        case El::None:
            break;
        case El::Literal:
        case El::Punct:
            out += e.text;
            break;
        case El::YYYY:
        case El::RRRR:
            num(d.year, 4);
            break;
        case El::YYY:
            num(d.year % 1000, 3);
            break;
        case El::YY:
        case El::RR:
            num(d.year % 100, 2);
            break;
        case El::Y:
            num(d.year % 10, 1);
            break;
        case El::MM:
            num(d.month, 2);
            break;
        case El::MON:
            out += cased(QString::fromLatin1(monthNames[d.month - 1]).left(3), e.text);
            break;
        case El::MONTH: {
            QString name = cased(QString::fromLatin1(monthNames[d.month - 1]), e.text);
            out += fill ? name : name.leftJustified(9);
            break;
        }
        case El::DD:
            num(d.day, 2);
            break;
        case El::DDD:
            num(date.dayOfYear(), 3);
            break;
        case El::D:
            num(date.dayOfWeek() % 7 + 1, 1);
            break;
        case El::DY:
            out += cased(QString::fromLatin1(dayNames[date.dayOfWeek() - 1]).left(3), e.text);
            break;
        case El::DAY: {
            QString name = cased(QString::fromLatin1(dayNames[date.dayOfWeek() - 1]), e.text);
            out += fill ? name : name.leftJustified(9);
            break;
        }
        case El::HH:
        case El::HH12:
            num(d.hour % 12 == 0 ? 12 : d.hour % 12, 2);
            break;
        case El::HH24:
            num(d.hour, 2);
            break;
        case El::MI:
            num(d.minute, 2);
            break;
        case El::SS:
            num(d.second, 2);
            break;
        case El::AM:
            out += cased(d.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), e.text);
            break;
        case El::AMDOT:
            out += cased(d.hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), e.text);
            break;
        case El::FM:
            fill = !fill;
            break;
        case El::FX:
            break;
        }
    }
    return out;
}

std::optional<DateTime> parseDate(const QString& text, const QString& fmt, QString* error,
                                  int currentYear) {
    const auto elements = tokenizeDateFormat(fmt, error);
    if (!elements)
        return std::nullopt;
    auto fail = [&](const char* msg) -> std::optional<DateTime> {
        if (error)
            *error = QString::fromUtf8(msg);
        return std::nullopt;
    };
    DateTime d;
    d.year = currentYear;
    int hour12 = -1;
    bool pm = false;
    bool havePm = false;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    auto readInt = [&](int maxDigits, int* value) -> bool {
        skipBlanks();
        int start = i;
        bool negative = false;
        if (i < n && text.at(i) == QLatin1Char('-') && maxDigits >= 4) {
            negative = true;
            ++i;
            start = i;
        }
        while (i < n && i - start < maxDigits && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        if (i == start)
            return false;
        *value = text.mid(start, i - start).toInt();
        if (negative)
            *value = -*value;
        return true;
    };
    auto readWord = [&]() {
        skipBlanks();
        const int start = i;
        while (i < n && (text.at(i).isLetter() || text.at(i) == QLatin1Char('.')))
            ++i;
        return text.mid(start, i - start).toUpper();
    };
    for (const Element& e : *elements) {
        if (e.el == El::Punct) {
            // The server reads any run of punctuation and blanks for one in the format.
            while (i < n && !text.at(i).isLetterOrNumber())
                ++i;
            continue;
        }
        if (e.el == El::FM || e.el == El::FX)
            continue;
        if (e.el == El::Literal) {
            skipBlanks();
            if (text.mid(i, e.text.size()).compare(e.text, Qt::CaseInsensitive) != 0)
                return fail("ORA-01861: literal does not match format string");
            i += int(e.text.size());
            continue;
        }
        skipBlanks();
        if (i >= n)
            return fail("ORA-01840: input value not long enough for date format");
        int v = 0;
        switch (e.el) {
        case El::YYYY:
        case El::RRRR:
        case El::RR:
        case El::YY:
        case El::YYY:
        case El::Y: {
            const int start = i;
            const int width =
                (e.el == El::YY) ? 2 : (e.el == El::YYY ? 3 : (e.el == El::Y ? 1 : 4));
            if (!readInt(width == 2 && e.el == El::RR ? 4 : width, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            const int digits = i - start;
            if ((e.el == El::RR || e.el == El::RRRR) && digits <= 2) {
                const int cur = currentYear % 100;
                int century = currentYear - cur;
                if (v < 50 && cur >= 50)
                    century += 100;
                else if (v >= 50 && cur < 50)
                    century -= 100;
                v += century;
            } else if (e.el == El::YY || e.el == El::YYY || e.el == El::Y) {
                const int mod = e.el == El::YY ? 100 : (e.el == El::YYY ? 1000 : 10);
                v += currentYear - currentYear % mod;
            }
            if (v == 0 || v < -4713 || v > 9999)
                return fail("ORA-01841: (full) year must be between -4713 and +9999, and not "
                            "be 0");
            d.year = v;
            break;
        }
        case El::MM:
            if (!readInt(2, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            if (v < 1 || v > 12)
                return fail("ORA-01843: not a valid month");
            d.month = v;
            break;
        case El::MON:
        case El::MONTH: {
            const QString w = readWord();
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m) {
                const QString en = QString::fromLatin1(monthNames[m]);
                const QString pt = QString::fromUtf8(monthNamesPt[m]);
                if (w == en || w == en.left(3) || w == pt || w == pt.left(3))
                    found = m + 1;
            }
            if (!found)
                return fail("ORA-01843: not a valid month");
            d.month = found;
            break;
        }
        case El::DD:
            if (!readInt(2, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            if (v < 1 || v > 31)
                return fail("ORA-01847: day of month must be between 1 and last day of month");
            d.day = v;
            break;
        case El::DDD:
        case El::D:
            if (!readInt(e.el == El::DDD ? 3 : 1, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            break;
        case El::DY:
        case El::DAY:
            readWord();
            break;
        case El::HH:
        case El::HH12:
            if (!readInt(2, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            if (v < 1 || v > 12)
                return fail("ORA-01849: hour must be between 1 and 12");
            hour12 = v;
            break;
        case El::HH24:
            if (!readInt(2, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            if (v < 0 || v > 23)
                return fail("ORA-01850: hour must be between 0 and 23");
            d.hour = v;
            break;
        case El::MI:
            if (!readInt(2, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            if (v < 0 || v > 59)
                return fail("ORA-01851: minutes must be between 0 and 59");
            d.minute = v;
            break;
        case El::SS:
            if (!readInt(2, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            if (v < 0 || v > 59)
                return fail("ORA-01852: seconds must be between 0 and 59");
            d.second = v;
            break;
        case El::AM:
        case El::AMDOT: {
            const QString w = readWord();
            if (w == QLatin1String("AM") || w == QLatin1String("A.M."))
                pm = false;
            else if (w == QLatin1String("PM") || w == QLatin1String("P.M."))
                pm = true;
            else
                return fail("ORA-01855: AM/A.M. or PM/P.M. required");
            havePm = true;
            break;
        }
        default:
            break;
        }
    }
    skipBlanks();
    if (i < n)
        return fail("ORA-01830: date format picture ends before converting entire input string");
    if (hour12 >= 0)
        d.hour = (hour12 % 12) + ((havePm && pm) ? 12 : 0);
    if (!QDate::isValid(d.year, d.month, d.day))
        return fail("ORA-01839: date not valid for month specified");
    return d;
}

// ---------------------------------------------------------------- LIKE

bool like(const QString& value, const QString& pattern, const std::optional<QChar>& escape,
          QString* error) {
    struct P {
        enum { Lit, One, Many } kind;
        char32_t ch;
    };
    const QList<uint> pat = pattern.toUcs4();
    std::vector<P> ps;
    const uint esc = escape ? escape->unicode() : 0xFFFFFFFFu;
    for (qsizetype k = 0; k < pat.size(); ++k) {
        const uint c = pat[k];
        if (escape && c == esc) {
            if (k + 1 >= pat.size() ||
                (pat[k + 1] != '%' && pat[k + 1] != '_' && pat[k + 1] != esc)) {
                if (error)
                    *error = QStringLiteral(
                        "ORA-01424: missing or illegal character following the escape character");
                return false;
            }
            ps.push_back({P::Lit, char32_t(pat[k + 1])});
            ++k;
        } else if (c == '%') {
            if (ps.empty() || ps.back().kind != P::Many)
                ps.push_back({P::Many, 0});
        } else if (c == '_') {
            ps.push_back({P::One, 0});
        } else {
            ps.push_back({P::Lit, char32_t(c)});
        }
    }
    const QList<uint> v = value.toUcs4();
    size_t pi = 0;
    qsizetype vi = 0;
    size_t starP = size_t(-1);
    qsizetype starV = 0;
    while (vi < v.size()) {
        if (pi < ps.size() && ps[pi].kind == P::Many) {
            starP = pi++;
            starV = vi;
        } else if (pi < ps.size() &&
                   (ps[pi].kind == P::One || (ps[pi].kind == P::Lit && ps[pi].ch == v[vi]))) {
            ++pi;
            ++vi;
        } else if (starP != size_t(-1)) {
            pi = starP + 1;
            vi = ++starV;
        } else {
            return false;
        }
    }
    while (pi < ps.size() && ps[pi].kind == P::Many)
        ++pi;
    return pi == ps.size();
}

} // namespace plantdb::dialect::format
