/*
 * Converts tagged values between numbers, text, dates and bytes. The conversions mostly look at
 * which alternative the variant holds, not at the type tag, so the integer types share one path
 * and the string types another. Nulls are answered before the stored data is looked at, and dates
 * meet numbers as days counted from 30/12/1899.
 */
#include "platform/db/Value.h"

#include "platform/db/Error.h"
#include "platform/db/FormatSettings.h"

#include <QLocale>

#include <cmath>

namespace db {

Value Value::fromCurrency(double v) {
    // Rounds to four decimals but still stores a double: 1.23456 becomes 12345.6, then 12346, then
    // 1.2346.
    return Value(VarType::Currency, std::round(v * 10000.0) / 10000.0);
}

bool Value::isNumeric() const {
    switch (type_) {
    case VarType::Int16:
    case VarType::Int32:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Int8:
    case VarType::Byte:
    case VarType::UInt16:
    case VarType::UInt32:
    case VarType::Int64:
    case VarType::UInt64:
        return true;
    default:
        return false;
    }
}

bool Value::isText() const {
    return type_ == VarType::AnsiString || type_ == VarType::UnicodeString ||
           type_ == VarType::OleStr;
}

std::int64_t Value::toInt64() const {
    if (isNull()) return 0;
    if (auto i = std::get_if<std::int64_t>(&data_)) return *i;
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Text gets no such rounding:
    // "2.5" throws below.
    if (auto d = std::get_if<double>(&data_)) return static_cast<std::int64_t>(std::llround(*d));
    // True is -1, as in a Windows VARIANT, so compare the result with 0 and not with 1.
    if (auto b = std::get_if<bool>(&data_)) return *b ? -1 : 0;
    if (auto s = std::get_if<QString>(&data_)) {
        bool ok = false;
        const auto v = s->trimmed().toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(*s));
        return v;
    }
    // Counts calendar days and drops the time: 31/12/1899 18:00 gives 1.
    if (auto dt = std::get_if<QDateTime>(&data_)) return static_cast<std::int64_t>(std::floor(
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)).daysTo(*dt)));
    throw Error(QStringLiteral("Could not convert variant to integer"));
}

double Value::toDouble() const {
    if (isNull()) return 0.0;
    if (auto i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&data_)) return *d;
    if (auto b = std::get_if<bool>(&data_)) return *b ? -1.0 : 0.0;
    if (auto s = std::get_if<QString>(&data_)) {
        bool ok = false;
        auto v = s->trimmed().toDouble(&ok);
        // The C locale has already been tried, so "1.5" means one and a half everywhere; the
        // user's locale is the second chance that lets "1,5" through where the comma is the
        // decimal point.
        if (!ok) v = QLocale().toDouble(s->trimmed(), &ok);
        if (!ok) throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(*s));
        return v;
    }
    if (auto dt = std::get_if<QDateTime>(&data_)) {
        // The platform's date-time is a day count from 30/12/1899 with the time as fraction.
        const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), dt->timeSpec());
        // Milliseconds divided by the length of a day: 31/12/1899 06:00 gives 1.25.
        return static_cast<double>(epoch.msecsTo(*dt)) / 86400000.0;
    }
    throw Error(QStringLiteral("Could not convert variant to double"));
}

bool Value::toBool() const {
    if (auto b = std::get_if<bool>(&data_)) return *b;
    // Anything but a stored boolean goes through the integer conversion, so 0.4 rounds to 0 and is
    // false.
    return toInt64() != 0;
}

QString Value::toString() const {
    if (isNull()) return {};
    if (auto i = std::get_if<std::int64_t>(&data_)) return QString::number(*i);
    if (auto d = std::get_if<double>(&data_)) {
        // Whole doubles print as plain integers, without grouping or exponent: 1200000.0 gives
        // "1200000". The 1e15 limit also keeps the cast within range. Other values use the default
        // locale, with up to 15 significant digits.
        if (std::isfinite(*d) && *d == std::trunc(*d) && std::fabs(*d) < 1e15)
            return QString::number(static_cast<std::int64_t>(*d));
        return QLocale().toString(*d, 'g', 15);
    }
    if (auto b = std::get_if<bool>(&data_)) return *b ? QStringLiteral("True") : QStringLiteral("False");
    if (auto s = std::get_if<QString>(&data_)) return *s;
    if (auto bytes = std::get_if<QByteArray>(&data_)) return QString::fromLatin1(*bytes);
    if (auto dt = std::get_if<QDateTime>(&data_)) {
        // As the platform's DateTimeToStr: the short date, and the time only when there is one.
        const auto& fs = FormatSettings::instance();
        // Midnight counts as no time, so a date-time at exactly 00:00:00 prints as a bare date.
        if (dt->time() == QTime(0, 0)) return fs.formatDate(dt->date());
        return fs.formatDateTime(*dt, fs.shortDateFormat + QStringLiteral(" hh:nn:ss"));
    }
    return {};
}

QDateTime Value::toDateTime() const {
    if (isNull()) return {};
    if (auto dt = std::get_if<QDateTime>(&data_)) return *dt;
    if (auto s = std::get_if<QString>(&data_)) {
        const auto t = s->trimmed();
        // These formats are fixed and do not follow FormatSettings: "03/04/2024" is 3 April in
        // every locale.
        for (const auto* fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                                "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
            auto v = QDateTime::fromString(t, QString::fromLatin1(fmt));
            if (v.isValid()) return v;
        }
        throw Error(QStringLiteral("'%1' is not a valid date and time").arg(*s));
    }
    if (isNumeric()) {
        const double days = toDouble();
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0))
            .addMSecs(static_cast<qint64>(std::llround(days * 86400000.0)));
    }
    throw Error(QStringLiteral("Could not convert variant to date"));
}

QByteArray Value::toBytes() const {
    if (isNull()) return {};
    if (auto bytes = std::get_if<QByteArray>(&data_)) return *bytes;
    // Other types go out as the UTF-8 of their text, so the number 12 becomes two bytes.
    return toString().toUtf8();
}

} // namespace db
