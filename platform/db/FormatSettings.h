#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace db {

// The module's format settings, as the original platform's global format settings: the
// short date format in the platform's notation ("dd/mm/yyyy", where "/" stands for the
// locale's date separator and "nn" for minutes), the date, time and decimal separators of
// the user's locale. The host's load sets the short date format; everything else comes from
// the process locale.
struct FormatSettings {
    QString shortDateFormat;
    QChar dateSeparator;
    QChar timeSeparator;
    QChar decimalSeparator;

    static FormatSettings& instance();
    // Reads the separators and the default short date format from the process locale. A
    // locale without a numeric short date parted by "/", "." or "-" (the C/POSIX locale)
    // gets "dd/mm/yyyy" with "/".
    void resetFromLocale();

    // A platform date/time format ("dd/mm/yyyy hh:nn:ss") in Qt's notation, with "/" and
    // ":" replaced by the locale's separators.
    QString toQtFormat(const QString& platformFormat) const;
    QString formatDate(const QDate& d) const;
    QString formatDateTime(const QDateTime& dt, const QString& platformFormat) const;
    // Text to date by the short date format; an invalid QDate when the text is not a date.
    QDate parseDate(const QString& text) const;
};

} // namespace db
