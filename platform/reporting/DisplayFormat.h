#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace rpt {

// The format settings that turn values into text: separators and default date and time
// forms, as the user's regional settings give them.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QStringList shortMonthNames; // 12 entries, January first
    QStringList longMonthNames;
    QStringList shortDayNames; // 7 entries, Sunday first
    QStringList longDayNames;

    FormatSettings();
    // Separators and names of a locale; the short date format stays "dd/mm/yyyy".
    static FormatSettings fromLocale(const QLocale& locale);
};

// Number formats of the form "#,0.00;-#,0.00": up to three sections (positive; negative;
// zero), '0' a digit always shown, '#' a digit shown when significant, '.' the decimal
// separator, ',' anywhere in the integer part asks for thousand separators, "E+00" an
// exponent, text in quotes and any other character copied. A negative value formatted with
// a negative section shows no sign of its own. Halves round away from zero.
QString formatFloat(const QString& format, double value, const FormatSettings& settings);

// Date formats of the form "dd/mm/yyyy hh:nn:ss": d dd ddd dddd, m mm mmm mmmm (minutes when
// right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, c (short date and, when not
// midnight, the long time), '/' and ':' the regional separators, text in quotes copied.
QString formatDateTime(const QString& format, const QDateTime& value,
                       const FormatSettings& settings);

// The general form of a number: up to 15 significant digits, no trailing zeros.
QString floatToStr(double value, const FormatSettings& settings);

// A field value as a report prints it: numbers and date-times through the display format
// when one is given, otherwise in their general form; text as it is; null as nothing.
QString formatValue(const QVariant& value, const QString& displayFormat,
                    const FormatSettings& settings);

bool isNumeric(const QVariant& value);
// True for a numeric value equal to zero (what "blank when zero" hides).
bool isZero(const QVariant& value);

} // namespace rpt
