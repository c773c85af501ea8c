#include "search/Composicao.h"

#include <stdexcept>

namespace search {

namespace {

// As the platform's Trim: blanks and control characters (code 32 and below) at both ends.
QString trimControl(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString quoted(const QString& content) {
    QString doubled = content;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

} // namespace

QStringList operatorItems() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QString searchWord(CaseChoice choice, const QString& word) {
    if (choice == CaseChoice::Identico)
        return word;
    QString out = word;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (choice == CaseChoice::Maiusculas && u >= u'a' && u <= u'z')
            c = QChar(static_cast<char16_t>(u - u'a' + u'A'));
        else if (choice == CaseChoice::Minusculas && u >= u'A' && u <= u'Z')
            c = QChar(static_cast<char16_t>(u - u'A' + u'a'));
    }
    return out;
}

QString columnExpression(CaseChoice choice, const QString& fieldName) {
    QString name = fieldName;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString identifier = QLatin1Char('"') + name + QLatin1Char('"');
    switch (choice) {
    case CaseChoice::Maiusculas:
        return QStringLiteral("Upper(%1)").arg(identifier);
    case CaseChoice::Minusculas:
        return QStringLiteral("Lower(%1)").arg(identifier);
    case CaseChoice::Identico:
        break;
    }
    return identifier;
}

QString predicado(const QString& operador, const QString& valor) {
    const QString word = trimControl(valor);
    QString comparison;
    QString literal;
    if (operador == QLatin1String("Iniciado")) {
        comparison = QStringLiteral("LIKE");
        literal = word + QLatin1Char('%');
    } else if (operador == QLatin1String("Finalizado")) {
        comparison = QStringLiteral("LIKE");
        literal = QLatin1Char('%') + word;
    } else if (operador == QLatin1String("Contendo")) {
        comparison = QStringLiteral("LIKE");
        literal = QLatin1Char('%') + word + QLatin1Char('%');
    } else if (operatorItems().indexOf(operador) >= 3) {
        comparison = operador;
        literal = word;
    } else {
        throw std::invalid_argument("unknown search operator");
    }
    return comparison + QLatin1Char(' ') + quoted(literal) + QLatin1Char(' ');
}

QStringList wrappedStatement(const QString& sql) {
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "),
            QString::fromLatin1(WhereMarker), QString::fromLatin1(OrderByMarker)};
}

void replaceWhereClause(QStringList& lines, const QString& whereLine) {
    qsizetype where = -1;
    qsizetype orderBy = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(QLatin1String(WhereMarker)))
            where = i;
        if (lines.at(i).contains(QLatin1String(OrderByMarker)))
            orderBy = i;
    }
    if (where < 0 || orderBy < where)
        return;
    lines.remove(where, orderBy - where);
    lines.insert(where, QString::fromLatin1(WhereMarker));
    lines.insert(where + 1, whereLine);
}

QString flagConditionLine(const QString& flagField, bool ativos, bool inativos) {
    if (ativos && !inativos)
        return QStringLiteral(" AND %1 = 1 ").arg(flagField);
    if (inativos && !ativos)
        return QStringLiteral(" AND %1 = 0 ").arg(flagField);
    return {};
}

} // namespace search
