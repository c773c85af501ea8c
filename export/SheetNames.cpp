#include "export/SheetNames.h"

namespace exporting {

namespace {

// Cuts at a character boundary: a surrogate pair counts as one character and is kept whole.
QString leftChars(const QString& text, int count) {
    int units = 0;
    for (int chars = 0; units < text.size() && chars < count; ++chars)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

int charCount(const QString& text) {
    return static_cast<int>(text.toUcs4().size());
}

QString clean(const QString& wanted) {
    QString name;
    for (const QChar c : wanted) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            name += QLatin1Char('-');
        else if (c.category() == QChar::Other_Control)
            name += QLatin1Char(' ');
        else
            name += c;
    }
    name = name.simplified();
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name = leftChars(name, SheetNames::kMaxLength);
    while (name.endsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Planilha");
    return name;
}

} // namespace

QString SheetNames::add(const QString& wanted) {
    const QString base = clean(wanted);
    QString name = base;
    for (int n = 2; taken_.contains(name.toCaseFolded()) ||
                    name.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0;
         ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        QString stem = leftChars(base, kMaxLength - charCount(suffix));
        while (stem.endsWith(QLatin1Char(' ')) || stem.endsWith(QLatin1Char('\'')))
            stem.chop(1);
        name = stem + suffix;
    }
    taken_.insert(name.toCaseFolded());
    return name;
}

} // namespace exporting
