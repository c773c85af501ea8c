#pragma once

#include "FakeDriver.h"

#include <QRegularExpression>

namespace searchtest {

// One in-memory table behind the fake driver, answering the dialog's wrapped statements:
// it reads the WHERE line and the flag line the dialog composes and filters its rows by them
// (Upper/Lower as the server folds case, LIKE with % and _). Any statement that is not the
// dialog's wrapper, or that `refuse` picks, fails as the server would.
struct FakeTable {
    std::vector<db::ColumnInfo> columns;
    std::vector<std::vector<db::Value>> rows;
    std::function<bool(const QString& sql)> refuse;

    FakeResult answer(const QString& sql) const {
        if (refuse && refuse(sql))
            throw db::Error(QStringLiteral("ORA-00904: \"ATIVO\": invalid identifier"));
        if (!sql.startsWith(QLatin1String("SELECT T.*  FROM (")))
            throw db::Error(QStringLiteral("ORA-00900: invalid SQL statement"));
        FakeResult result{columns, {}};
        static const QRegularExpression where(
            QStringLiteral(
                R"re(^WHERE (Upper|Lower)?\(?"([^"]+)"\)? (LIKE|=|<>|<=|>=|<|>) '((?:[^']|'')*)' $)re"),
            QRegularExpression::MultilineOption);
        static const QRegularExpression flag(QStringLiteral(R"(^ AND (\w+) = ([01]) $)"),
                                             QRegularExpression::MultilineOption);
        const auto w = where.match(sql);
        const auto f = flag.match(sql);
        for (const auto& row : rows) {
            if (w.hasMatch() && !matches(row, w))
                continue;
            if (f.hasMatch()) {
                const int c = column(f.captured(1));
                if (c < 0)
                    throw db::Error(QStringLiteral("ORA-00904: invalid identifier"));
                if (row[c].toString() != f.captured(2))
                    continue;
            }
            result.rows.push_back(row);
        }
        return result;
    }

    int column(const QString& name) const {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    }

private:
    bool matches(const std::vector<db::Value>& row, const QRegularExpressionMatch& m) const {
        const int c = column(m.captured(2));
        if (c < 0)
            throw db::Error(
                QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(m.captured(2)));
        if (row[c].isNull())
            return false;
        QString value = row[c].toString();
        if (m.captured(1) == QLatin1String("Upper"))
            value = value.toUpper();
        else if (m.captured(1) == QLatin1String("Lower"))
            value = value.toLower();
        QString literal = m.captured(4);
        literal.replace(QStringLiteral("''"), QStringLiteral("'"));
        const QString op = m.captured(3);
        if (op == QLatin1String("LIKE")) {
            QString pattern;
            for (const QChar ch : literal)
                pattern += ch == u'%'   ? QStringLiteral(".*")
                           : ch == u'_' ? QStringLiteral(".")
                                        : QRegularExpression::escape(QString(ch));
            return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                      QRegularExpression::DotMatchesEverythingOption)
                .match(value)
                .hasMatch();
        }
        const int cmp = value.compare(literal);
        if (op == QLatin1String("="))
            return cmp == 0;
        if (op == QLatin1String("<>"))
            return cmp != 0;
        if (op == QLatin1String("<"))
            return cmp < 0;
        if (op == QLatin1String("<="))
            return cmp <= 0;
        if (op == QLatin1String(">"))
            return cmp > 0;
        return cmp >= 0;
    }
};

inline db::ColumnInfo numberColumn(const char* name, int precision = 0) {
    return {QString::fromUtf8(name), db::SourceType::BCD, precision, 0, 0};
}
inline db::ColumnInfo textColumn(const char* name, int size) {
    return {QString::fromUtf8(name), db::SourceType::AnsiString, 0, 0, size};
}

// The destinations a plant ships half carcasses to, as the destination picker lists them:
// SEL, code, description and the active flag.
inline FakeTable destinationTable() {
    FakeTable t;
    t.columns = {numberColumn("SEL"), textColumn("Destino", 5), textColumn("Descrição", 60),
                 numberColumn("ATIVO", 1)};
    const struct {
        const char* code;
        const char* name;
        int active;
    } data[] = {
        {"UE", "União Européia", 1},  {"CHI", "China", 1},          {"HIL", "Cota Hilton", 1},
        {"RUS", "Rússia", 1},         {"MI", "Mercado Interno", 1}, {"EUA", "Estados Unidos", 1},
        {"ARA", "Arábia Saudita", 0}, {"CHL", "Chile", 1},          {"IRA", "Irã", 0},
        {"EGI", "Egito", 1},
    };
    for (const auto& d : data)
        t.rows.push_back(
            {db::Value::fromInt64(0), db::Value::fromAnsiString(QString::fromUtf8(d.code)),
             db::Value::fromAnsiString(QString::fromUtf8(d.name)), db::Value::fromInt64(d.active)});
    return t;
}

inline const char* destinationSql() {
    return "select 0 SEL       ,d.sigla \"Destino\"       ,d.descricao \"Descrição\"       , "
           "d.ativo     from zerim_pec.destino_abate d  where d.tipo_destino = 'P'  order by "
           "prioridade ";
}

} // namespace searchtest
