/*
 * Turns variant values into report text. formatValue() picks a path by the value's type: dates and
 * times go to formatDateTime(), numbers with a display format to formatFloat(), other
 * floating-point numbers to floatToStr(). formatFloat() looks in a per-thread cache first; on a
 * miss the format is split into sections, the one that fits the value's sign is parsed into a
 * Section, and that is applied to the absolute value, with any minus sign put in front at the end.
 * Date formats are read directly in one pass that calls itself for codes standing for a whole
 * format.
 */
#include "platform/reporting/DisplayFormat.h"

#include "platform/text/Decimal.h"

#include <QHash>
#include <QMetaType>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rpt {

namespace {

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// Eighteen significant digits of the exact binary value, as the original platform's
// extended-precision conversion produces them; rounding then works on these digits, so
// 1.005 stays 1.00 and 0.125 becomes 0.13.
numtext::Decimal toDecimal(double value) {
    return numtext::Decimal::fromBinary(value, 18);
}

// One section of a number format after parsing. Text before the first digit placeholder is the
// prefix, text after it the suffix.
struct Section {
    QString prefix;
    QString suffix;
    int intZeros = 0; // integer digits always shown
    // Decimals are rounded to decMax and then lose trailing zeros down to decMin. "0.0#" gives 1
    // and 2, so 2 prints as "2.0" and 2.25 as "2.25".
    int decMin = 0;
    int decMax = 0;
    bool thousands = false;
    bool placeholders = false;
    bool scientific = false;
    bool expPlus = false;
    int expDigits = 0;
};

// Cuts a format at the semicolons outside quotes. The quotes stay in the pieces because
// parseSection() needs them to tell literals from placeholders. An unclosed quote takes in the
// rest of the format.
QStringList splitSections(const QString& format) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece is added even when empty, so there is always a sections[0], and "0;" gives an
    // empty second section that formatFloatUncached() passes over.
    out << cur;
    return out;
}

Section parseSection(const QString& text) {
    Section s;
    bool afterPoint = false;
    bool seenZero = false;
    int lastDecZero = 0;
    int decCount = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = text.indexOf(c, i + 1);
            // Without a closing quote, mid() with -1 takes everything left and i moves to the end,
            // which stops the loop. Otherwise i lands on the closing quote and the loop's own
            // increment steps past it.
            const QString lit = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (s.placeholders ? s.suffix : s.prefix) += lit;
            i = end < 0 ? text.size() : end;
        } else if (s.scientific) {
            // Once the exponent has begun, zeros only set its minimum width and no longer count as
            // integer or decimal digits.
            if (c == QLatin1Char('0'))
                ++s.expDigits;
            else
                s.suffix += c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            s.placeholders = true;
            if (afterPoint) {
                ++decCount;
                // The position of the last '0' counts, not the number of zeros: "0.0#0" always
                // shows three decimals, since the '#' stands before a required digit.
                if (c == QLatin1Char('0'))
                    lastDecZero = decCount;
            } else if (c == QLatin1Char('0') || seenZero) {
                // A '#' after a '0' in the integer part also counts as required. "#,##0" gives
                // intZeros 1, "0##" gives 3.
                seenZero = true;
                ++s.intZeros;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                s.thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && s.placeholders &&
                   i + 1 < text.size() &&
                   (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            s.scientific = true;
            s.expPlus = text[i + 1] == QLatin1Char('+');
            s.suffix.clear();
            // The sign is used up together with the E, so that it does not end up in the suffix.
            ++i;
        } else {
            (s.placeholders ? s.suffix : s.prefix) += c;
        }
    }
    s.decMax = decCount;
    s.decMin = lastDecZero;
    return s;
}

// A separator goes in wherever the digits still to come are a multiple of three: "1234567" gets
// one with 6 left and one with 3 left, giving 1,234,567. The test for i > 0 keeps "123" from
// starting with one.
QString groupThousands(const QString& digits, QChar separator) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// Writes a magnitude through one section, with no sign. roundedToZero tells the caller that
// nothing was left after rounding, which decides there on the minus sign and on the zero section.
QString applySection(const Section& s, double absValue, const FormatSettings& fs,
                     bool* roundedToZero) {
    numtext::Decimal d = toDecimal(absValue);
    QString body;
    if (s.scientific) {
        const int intDigits = std::max(1, s.intZeros);
        // The exponent is what remains after intDigits digits are put before the point. For 12345
        // in "0.00E+00", pointPos is 5, so exp is 4; rounding to 1 + 2 - 5 = -2 decimals keeps the
        // digits 123, and the result is "1.23E+04".
        int exp = d.isZero() ? 0 : d.pointPos - intDigits;
        // To intDigits + decMax significant digits.
        d = d.rounded(intDigits + s.decMax - d.pointPos);
        // Rounding can carry into a new leading digit, so the exponent is taken again: 9.999
        // becomes 10.00, pointPos goes from 1 to 2, and the text is "1.00E+01" instead of one ten
        // times too small.
        if (!d.isZero())
            exp = d.pointPos - intDigits;
        std::string digits = d.digits;
        // Pads with zeros when the value has fewer significant digits than the format asks for, so
        // both substr() calls below stay within the string.
        digits.resize(intDigits + s.decMax, '0');
        QString frac = QString::fromStdString(digits.substr(intDigits));
        while (frac.size() > s.decMin && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        body = QString::fromStdString(digits.substr(0, intDigits));
        if (!frac.isEmpty())
            body += fs.decimalSeparator + frac;
        body += QLatin1Char('E');
        if (exp < 0)
            body += QLatin1Char('-');
        else if (s.expPlus)
            body += QLatin1Char('+');
        // expDigits is a minimum: exponent 4 with two digits gives "04", while 100 is written in
        // full.
        body += QString::number(std::abs(exp)).rightJustified(s.expDigits, QLatin1Char('0'));
        *roundedToZero = d.isZero();
        return s.prefix + body + s.suffix;
    }
    d = d.rounded(s.decMax);
    *roundedToZero = d.isZero();
    std::string intPart;
    std::string fracPart;
    if (d.pointPos > 0) {
        std::string digits = d.digits;
        // A whole number may have fewer stored digits than integer places: "12" with pointPos 4 is
        // 1200 and needs its zeros back before it is split.
        if (static_cast<int>(digits.size()) < d.pointPos)
            digits.resize(d.pointPos, '0');
        intPart = digits.substr(0, d.pointPos);
        fracPart = digits.substr(d.pointPos);
    } else {
        // With pointPos at zero or below, the digits start that many places after the point: "5"
        // with pointPos -1 becomes "05", which is 0.05.
        fracPart = std::string(-d.pointPos, '0') + d.digits;
    }
    // Padding to decMax comes first and trimming to decMin second, so required zeros survive. In
    // "0.00#", 2.5 goes to "500" and then to "50".
    fracPart.resize(s.decMax, '0');
    while (static_cast<int>(fracPart.size()) > s.decMin && !fracPart.empty() &&
           fracPart.back() == '0')
        fracPart.pop_back();
    // Leading zeros are dropped and only intZeros of them put back, so 0.5 prints as ".5" in
    // "#.##" and as "0.5" in "0.##".
    const auto nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    if (static_cast<int>(intPart.size()) < s.intZeros)
        intPart.insert(0, s.intZeros - intPart.size(), '0');
    QString integer = QString::fromStdString(intPart);
    // Grouping follows the padding, so added zeros are grouped too: 7 in "0,000" becomes "0007"
    // and then "0,007".
    if (s.thousands)
        integer = groupThousands(integer, fs.thousandSeparator);
    body = integer;
    if (!fracPart.empty())
        body += fs.decimalSeparator + QString::fromStdString(fracPart);
    return s.prefix + body + s.suffix;
}

// Counts equal letters from i on without regard to case, so "Dd" is a run of two. i must be a
// valid index.
int runLength(const QString& f, int i) {
    const QChar c = f[i].toLower();
    int n = 1;
    while (i + n < f.size() && f[i + n].toLower() == c)
        ++n;
    return n;
}

QString pad2(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

FormatSettings::FormatSettings() {
    for (auto* m : kShortMonths)
        shortMonthNames << QString::fromLatin1(m);
    for (auto* m : kLongMonths)
        longMonthNames << QString::fromLatin1(m);
    for (auto* d : kShortDays)
        shortDayNames << QString::fromLatin1(d);
    for (auto* d : kLongDays)
        longDayNames << QString::fromLatin1(d);
}

// Starts from the defaults, so a separator that the locale leaves empty or that cannot be found in
// its patterns keeps its default.
FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings fs;
    const QString dp = locale.decimalPoint();
    const QString gs = locale.groupSeparator();
    // Each separator is a single QChar, so only the first character of the locale's string is
    // used.
    if (!dp.isEmpty())
        fs.decimalSeparator = dp[0];
    if (!gs.isEmpty())
        fs.thousandSeparator = gs[0];
    // The date separator is read out of the locale's short pattern as the first character that is
    // not a letter, space or quote: "dd.MM.yyyy" gives '.'.
    for (QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            fs.dateSeparator = c;
            break;
        }
    for (QChar c : locale.timeFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            fs.timeSeparator = c;
            break;
        }
    // Assigning by index relies on the constructor having already filled the lists with twelve
    // months and seven days.
    for (int m = 1; m <= 12; ++m) {
        fs.shortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
        fs.longMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts from Monday
        fs.shortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        fs.longDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    return fs;
}

namespace {

QString formatFloatUncached(const QString& format, double value, const FormatSettings& settings);

// A report formats the same few values (readings to two decimals) thousands of times, and
// the exact decimal expansion behind each costs more than the rest of a cell's layout.
// What a format made of a value is kept per thread, by format and separators, the only
// settings a number format reads.
class FormattedNumbers {
public:
    // Finds the table for this format and these separators, then the text for this value in it,
    // and formats only when the value is not there. A number format that came to read another
    // setting would need that setting in both the comparison and the key.
    QString text(const QString& format, double value, const FormatSettings& settings) {
        // A report asks in long runs of one format: the key is made only when it changes.
        if (!last_ || format != lastFormat_ || settings.decimalSeparator != lastDecimal_ ||
            settings.thousandSeparator != lastThousand_) {
            // The null character marks where the format ends, and the two separators after it have
            // a fixed length.
            QString key = format;
            key += QChar(0);
            key += settings.decimalSeparator;
            key += settings.thousandSeparator;
            if (formats_.size() > kMaxFormats)
                formats_.clear();
            // last_ points into formats_, and both clearing and inserting can invalidate such a
            // pointer. Nothing else changes formats_, so taking it again here keeps it good until
            // the next change of format.
            last_ = &formats_[key];
            lastFormat_ = format;
            lastDecimal_ = settings.decimalSeparator;
            lastThousand_ = settings.thousandSeparator;
        }
        // Keyed by bit pattern rather than by numeric equality: a NaN is then found again, and 0.0
        // and -0.0 have entries of their own.
        const quint64 bits = std::bit_cast<quint64>(value);
        if (const auto it = last_->constFind(bits); it != last_->cend())
            return *it;
        // Empties only this format's table; the table itself stays in formats_, so last_ remains
        // valid for the insert below.
        if (last_->size() >= kMaxValues)
            last_->clear();
        QString text = formatFloatUncached(format, value, settings);
        last_->insert(bits, text);
        return text;
    }

private:
    static constexpr qsizetype kMaxFormats = 64;
    static constexpr qsizetype kMaxValues = 4096;
    QHash<QString, QHash<quint64, QString>> formats_;
    QString lastFormat_;
    QChar lastDecimal_;
    QChar lastThousand_;
    QHash<quint64, QString>* last_ = nullptr;
};

} // namespace

QString formatFloat(const QString& format, double value, const FormatSettings& settings) {
    if (format.isEmpty())
        return floatToStr(value, settings);
    // One cache per thread, so the lookups need no lock. An empty format has returned above and
    // never gets in.
    thread_local FormattedNumbers formatted;
    return formatted.text(format, value, settings);
}

namespace {

// Chooses the section and the sign. In "0.00;(0.00);-", -1.5 gives "(1.50)"; -0.001 rounds to zero
// in the negative section, falls through to the positive one, rounds to zero there too and ends in
// the third, giving "-".
QString formatFloatUncached(const QString& format, double value, const FormatSettings& settings) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const QStringList sections = splitSections(format);
    const bool negative = value < 0;
    const double absValue = std::fabs(value);
    bool zero = false;
    if (negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        const QString text = applySection(parseSection(sections[1]), absValue, settings, &zero);
        if (!zero)
            return text;
    }
    const Section positive = parseSection(sections[0]);
    QString text = applySection(positive, absValue, settings, &zero);
    // The third section is chosen by the rounded result, not the value itself, so 0.004 in a
    // two-decimal format uses it as well.
    if (zero && sections.size() >= 3 && !sections[2].isEmpty())
        return applySection(parseSection(sections[2]), 0.0, settings, &zero);
    // The sign goes before the prefix, so -5 in "$0" is "-$5". A value that rounded to zero gets
    // none.
    if (negative && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

// Reads the format once from left to right, taking a run of the same letter as one code whose
// length picks the form. Codes that stand for a whole format are expanded by a recursive call, so
// shortDateFormat and longTimeFormat must not be empty or contain a code that leads back to
// themselves.
QString formatDateTime(const QString& format, const QDateTime& value,
                       const FormatSettings& settings) {
    const QDate date = value.date();
    // An invalid time counts as midnight, so "c" then prints the date alone.
    const QTime time = value.time().isValid() ? value.time() : QTime(0, 0);
    const QString f = format.isEmpty() ? QStringLiteral("c") : format;
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = f.indexOf(c, i + 1);
            out += f.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // Quoted text skips the end of the loop and leaves lastWasHour as it was: in "hh'h'mm"
            // the mm still means minutes.
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        // Other characters are taken one at a time, so that each '/' or ':' is replaced by its
        // separator.
        const int n = c.isLetter() ? runLength(f, i) : 1;
        bool hour = false;
        if (lc == QLatin1Char('c')) {
            out += formatDateTime(settings.shortDateFormat, value, settings);
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') + formatDateTime(settings.longTimeFormat, value, settings);
        } else if (lc == QLatin1Char('d')) {
            // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, the first entry
            // of the day name lists.
            const int dow = date.dayOfWeek() % 7; // Sunday first
            switch (std::min(n, 6)) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                out += pad2(date.day());
                break;
            case 3:
                out += settings.shortDayNames.value(dow);
                break;
            case 4:
                out += settings.longDayNames.value(dow);
                break;
            default:
                out += formatDateTime(settings.shortDateFormat, value, settings);
                break;
            }
        } else if (lc == QLatin1Char('m')) {
            // After an hour, one or two m's are minutes, while "mmm" and longer remain month
            // names.
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : pad2(time.minute());
            } else {
                switch (std::min(n, 4)) {
                case 1:
                    out += QString::number(date.month());
                    break;
                case 2:
                    out += pad2(date.month());
                    break;
                case 3:
                    out += settings.shortMonthNames.value(date.month() - 1);
                    break;
                default:
                    out += settings.longMonthNames.value(date.month() - 1);
                    break;
                }
            }
        } else if (lc == QLatin1Char('y')) {
            // Up to two letters give the last two digits, 2005 as "05"; three or more give at
            // least four digits.
            out += n <= 2 ? pad2(date.year() % 100)
                          : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
        } else if (lc == QLatin1Char('h')) {
            // Hours follow the 24-hour clock: 15:04 in "h:nn" gives "15:04".
            out += n == 1 ? QString::number(time.hour()) : pad2(time.hour());
            hour = true;
        } else if (lc == QLatin1Char('n')) {
            out += n == 1 ? QString::number(time.minute()) : pad2(time.minute());
        } else if (lc == QLatin1Char('s')) {
            out += n == 1 ? QString::number(time.second()) : pad2(time.second());
        } else if (lc == QLatin1Char('z')) {
            // Padding starts at three letters: 7 ms is "7" in "z" and "007" in "zzz".
            out += n < 3 ? QString::number(time.msec())
                         : QString::number(time.msec()).rightJustified(3, QLatin1Char('0'));
        } else if (lc == QLatin1Char('t')) {
            // Even the fixed short form goes through a recursive call, so its colon becomes the
            // regional time separator.
            out += formatDateTime(n == 1 ? QStringLiteral("hh:nn") : settings.longTimeFormat, value,
                                  settings);
        } else if (c == QLatin1Char('/')) {
            out += settings.dateSeparator;
        } else if (c == QLatin1Char(':')) {
            out += settings.timeSeparator;
        } else {
            out += f.mid(i, n);
        }
        // Only letters update the flag, so the colon in "hh:mm" does not break the link to the
        // hour. In "hh:mm dd/mm" the dd clears it, and the second mm is the month.
        if (c.isLetter())
            lastWasHour = hour;
        i += n;
    }
    return out;
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3". Large values turn to an
// exponent, 1e20 giving "1E+20".
QString floatToStr(double value, const FormatSettings& settings) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = QString::number(value, 'g', 15);
    // QString::number() writes a '.' whatever the locale, so that is the character to replace.
    s.replace(QLatin1Char('.'), settings.decimalSeparator);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

// Goes by the stored type, not the content: a string such as "12" is not numeric, nor is a bool,
// which formatValue() prints as a word.
bool isNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isZero(const QVariant& value) {
    // Null is ruled out first because a null number converts to 0.0 and would pass for a real
    // zero.
    return !value.isNull() && isNumeric(value) && value.toDouble() == 0.0;
}

QString formatValue(const QVariant& value, const QString& displayFormat,
                    const FormatSettings& settings) {
    // Null is handled before the type switch, since a typed null would otherwise be formatted like
    // a value of its type.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return formatDateTime(displayFormat, value.toDateTime(), settings);
    case QMetaType::QDate:
        // Midnight is what makes the "c" form leave out the time for a plain date.
        return formatDateTime(displayFormat, QDateTime(value.toDate(), QTime(0, 0)), settings);
    case QMetaType::QTime:
        // An empty format would mean "c" to formatDateTime() and print a date too, so the long
        // time form takes its place. The date here only completes the QDateTime and shows only if
        // the format has a date code.
        return formatDateTime(displayFormat.isEmpty() ? settings.longTimeFormat : displayFormat,
                              QDateTime(QDate(1899, 12, 30), value.toTime()), settings);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return {};
    default:
        break;
    }
    if (isNumeric(value)) {
        if (!displayFormat.isEmpty())
            return formatFloat(displayFormat, value.toDouble(), settings);
        // Integers without a format go to toString(), which keeps every digit; floatToStr() would
        // round those with more than fifteen.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return floatToStr(value.toDouble(), settings);
        return value.toString();
    }
    return value.toString();
}

} // namespace rpt
