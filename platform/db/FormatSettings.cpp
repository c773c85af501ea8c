#include "platform/db/FormatSettings.h"

#include <QLocale>

namespace db {

FormatSettings& FormatSettings::instance() {
    static FormatSettings settings = [] {
        FormatSettings s;
        s.resetFromLocale();
        return s;
    }();
    return settings;
}

namespace {

// The separators a numeric date is written with. The C/POSIX locale's short date is
// "d MMM yyyy": a blank and a month name, neither of which reads back as a date the server
// or the date boxes take.
bool usableDateSeparator(QChar c) {
    return c == u'/' || c == u'.' || c == u'-';
}

} // namespace

void FormatSettings::resetFromLocale() {
    const QLocale locale;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QChar separator;
    for (const QChar c : shortFormat) {
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    }
    const bool numericMonth = !shortFormat.contains(QStringLiteral("MMM"));
    if (usableDateSeparator(separator) && numericMonth) {
        dateSeparator = separator;
        QString platform = shortFormat;
        platform.replace(dateSeparator, QLatin1Char('/'));
        shortDateFormat = platform.toLower();
    } else {
        dateSeparator = QLatin1Char('/');
        shortDateFormat = QStringLiteral("dd/mm/yyyy");
    }
    // The time's separator as the date's: the locale's, when it is one a time is written
    // with (":" or the "." of Finnish or Danish times); otherwise ":".
    timeSeparator = QLatin1Char(':');
    for (const QChar c : locale.timeFormat(QLocale::ShortFormat)) {
        if (!c.isLetter()) {
            if (c == u':' || c == u'.')
                timeSeparator = c;
            break;
        }
    }
    const QString decimal = locale.decimalPoint();
    decimalSeparator =
        decimal.size() == 1 && !decimal.front().isSpace() ? decimal.front() : QLatin1Char('.');
}

QString FormatSettings::toQtFormat(const QString& platformFormat) const {
    // Platform notation: d/dd day, m/mm month (minutes after an hour), yy/yyyy year,
    // h/hh hour, n/nn minutes, s/ss seconds. Qt: M for month, m for minutes.
    QString out;
    const QString f = platformFormat;
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        if (c == u'm') {
            out += QString(run, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
            afterHour = false;
        } else if (c == u'n') {
            out += QString(run, QLatin1Char('m'));
        } else if (c == u'h') {
            out += QString(run, QLatin1Char('H'));
            afterHour = true;
        } else if (c == u'd' || c == u'y' || c == u's' || c == u'z') {
            out += QString(run, c);
        } else if (c == u'/') {
            out += QString(run, dateSeparator);
        } else if (c == u':') {
            out += QString(run, timeSeparator);
        } else if (c.isLetter()) {
            out += QLatin1Char('\'') + f.mid(i, run) + QLatin1Char('\'');
        } else {
            out += f.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString FormatSettings::formatDate(const QDate& d) const {
    return d.toString(toQtFormat(shortDateFormat));
}

QString FormatSettings::formatDateTime(const QDateTime& dt, const QString& platformFormat) const {
    return dt.toString(toQtFormat(platformFormat));
}

QDate FormatSettings::parseDate(const QString& text) const {
    return QDate::fromString(text.trimmed(), toQtFormat(shortDateFormat));
}

} // namespace db
