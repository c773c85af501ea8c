// What the emitter knows of server types: the implicit conversions the server makes, and
// the quoting and error helpers every part shares.

#include "plantdb/dialect/EmitterInternal.h"

#include <QSet>

namespace plantdb::dialect::detail {

Ty tyOf(ColumnType::Kind k) {
    switch (k) {
    case ColumnType::Kind::Number:
        return Ty::Number;
    case ColumnType::Kind::Date:
        return Ty::Date;
    case ColumnType::Kind::Text:
        return Ty::Text;
    case ColumnType::Kind::Blob:
        return Ty::Blob;
    }
    return Ty::Unknown;
}

std::optional<ColumnType> plainType(Ty t) {
    ColumnType c;
    switch (t) {
    case Ty::Number:
        c.kind = ColumnType::Kind::Number;
        return c;
    case Ty::Date:
        c.kind = ColumnType::Kind::Date;
        return c;
    case Ty::Text:
        c.kind = ColumnType::Kind::Text;
        return c;
    case Ty::Blob:
        c.kind = ColumnType::Kind::Blob;
        return c;
    default:
        return std::nullopt;
    }
}

const char* typeName(Ty t) {
    switch (t) {
    case Ty::Number:
        return "NUMBER";
    case Ty::Date:
        return "DATE";
    case Ty::Text:
        return "CHAR";
    case Ty::Blob:
        return "BLOB";
    default:
        return "-";
    }
}

bool sameType(const std::optional<ColumnType>& a, const std::optional<ColumnType>& b) {
    if (!a || !b)
        return false;
    return a->kind == b->kind && a->precision == b->precision && a->scale == b->scale &&
           a->length == b->length;
}

Typed typed(QString sql, Ty ty) {
    Typed t;
    t.sql = std::move(sql);
    t.ty = ty;
    t.full = plainType(ty);
    return t;
}

Typed predicate(QString sql) {
    Typed t;
    t.sql = std::move(sql);
    t.pred = true;
    return t;
}

QString quoteIdent(QString s) {
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString quoteText(QString s) {
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

[[noreturn]] void oraError(const QString& message) {
    throw SyntaxError(message);
}

QString invalidIdentifier(const QStringList& parts) {
    QStringList q;
    for (const QString& p : parts)
        q << QLatin1Char('"') + p + QLatin1Char('"');
    return QStringLiteral("ORA-00904: ") + q.join(QLatin1Char('.')) +
           QStringLiteral(": invalid identifier");
}

QString normalizeNumber(QString text) {
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0 && (dot + 1 >= text.size() || !text.at(dot + 1).isDigit()))
        text.insert(dot + 1, QLatin1Char('0'));
    return text;
}

void flattenAnd(const Expr& e, std::vector<const Expr*>& out) {
    if (e.kind == Expr::Kind::Binary && e.text == QLatin1String("AND")) {
        flattenAnd(*e.args[0], out);
        flattenAnd(*e.args[1], out);
    } else {
        out.push_back(&e);
    }
}

void flattenConcat(const Expr& e, std::vector<const Expr*>& out) {
    if (e.kind == Expr::Kind::Binary && e.text == QLatin1String("||")) {
        flattenConcat(*e.args[0], out);
        flattenConcat(*e.args[1], out);
    } else {
        out.push_back(&e);
    }
}

bool containsWindow(const Expr& e) {
    if (e.over)
        return true;
    for (const auto& a : e.args)
        if (a && containsWindow(*a))
            return true;
    return false;
}

bool isAggregateName(const QString& name) {
    static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                             QStringLiteral("AVG"), QStringLiteral("MIN"),
                                             QStringLiteral("MAX")};
    return aggregates.contains(name);
}

bool containsAggregate(const Expr& e) {
    if (e.kind == Expr::Kind::Call && !e.over && e.parts.size() == 1 &&
        isAggregateName(e.parts.front()))
        return true;
    for (const auto& a : e.args)
        if (a && containsAggregate(*a))
            return true;
    return false;
}

bool isComparison(const QString& op) {
    return op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
           op == QLatin1String("<=") || op == QLatin1String(">") || op == QLatin1String(">=");
}

// ---------------------------------------------------------------- conversions

void toNumber(Typed& t) {
    switch (t.ty) {
    case Ty::Number:
    case Ty::Null:
        return;
    case Ty::Date:
    case Ty::Blob:
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got ") +
                 QLatin1String(typeName(t.ty)));
    default:
        t.sql = QStringLiteral("ORA_NUM(") + t.sql + QLatin1Char(')');
        t.ty = Ty::Number;
        t.full = plainType(Ty::Number);
        t.columnName.clear();
        t.localColumn = false;
    }
}

void toDate(Typed& t) {
    switch (t.ty) {
    case Ty::Date:
    case Ty::Null:
        return;
    case Ty::Number:
    case Ty::Blob:
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got ") +
                 QLatin1String(typeName(t.ty)));
    default:
        t.sql = QStringLiteral("ORA_DATE(") + t.sql + QLatin1Char(')');
        t.ty = Ty::Date;
        t.full = plainType(Ty::Date);
        t.columnName.clear();
        t.localColumn = false;
    }
}

void toText(Typed& t) {
    switch (t.ty) {
    case Ty::Text:
    case Ty::Null:
        return;
    case Ty::Blob:
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
    case Ty::Date:
        t.sql = QStringLiteral("ORA_DATE_TO_CHAR(") + t.sql + QLatin1Char(')');
        break;
    default:
        t.sql = QStringLiteral("ORA_TO_CHAR(") + t.sql + QLatin1Char(')');
    }
    t.ty = Ty::Text;
    t.full = plainType(Ty::Text);
    t.columnName.clear();
    t.localColumn = false;
}

void convertTo(Typed& t, Ty target) {
    switch (target) {
    case Ty::Number:
        toNumber(t);
        break;
    case Ty::Date:
        toDate(t);
        break;
    case Ty::Text:
        toText(t);
        break;
    default:
        break;
    }
}

QString textArg(const Typed& t) {
    if (t.ty == Ty::Date)
        return QStringLiteral("ORA_DATE_TO_CHAR(") + t.sql + QLatin1Char(')');
    if (t.ty == Ty::Blob)
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
    return t.sql;
}

void coerceGroup(const std::vector<Typed*>& group) {
    bool anyDate = false;
    bool anyNumber = false;
    for (const Typed* t : group) {
        if (t->ty == Ty::Blob)
            oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected - got BLOB"));
        anyDate = anyDate || t->ty == Ty::Date;
        anyNumber = anyNumber || t->ty == Ty::Number;
    }
    for (Typed* t : group) {
        if (t->ty == Ty::Null)
            continue;
        if (anyDate)
            toDate(*t);
        else if (anyNumber)
            toNumber(*t);
    }
}

Ty dominant(const std::vector<Ty>& types) {
    bool anyNumber = false;
    for (Ty t : types) {
        if (t == Ty::Date)
            return Ty::Date;
        anyNumber = anyNumber || t == Ty::Number;
    }
    return anyNumber ? Ty::Number : Ty::Unknown;
}

void unifyResults(std::vector<Typed>& results, Ty* ty, std::optional<ColumnType>* full) {
    Ty first = Ty::Unknown;
    for (const Typed& r : results) {
        if (r.ty != Ty::Unknown && r.ty != Ty::Null) {
            first = r.ty;
            break;
        }
    }
    for (Typed& r : results) {
        if (r.ty == Ty::Null || r.ty == first)
            continue;
        if (r.ty != Ty::Unknown)
            oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected ") +
                     QLatin1String(typeName(first)) + QStringLiteral(" got ") +
                     QLatin1String(typeName(r.ty)));
        convertTo(r, first);
    }
    *ty = first;
    *full = plainType(first);
    bool allSame = !results.empty();
    for (const Typed& r : results)
        allSame = allSame && (r.ty == Ty::Null || sameType(r.full, results.front().full));
    if (allSame && results.front().full)
        *full = results.front().full;
}

QString orderTerm(const QString& sql, bool descending, OrderItem::Nulls nulls) {
    QString s = sql + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // The server sorts NULL as the highest value unless told otherwise.
    if (nulls == OrderItem::Nulls::Default)
        nulls = descending ? OrderItem::Nulls::First : OrderItem::Nulls::Last;
    s += nulls == OrderItem::Nulls::First ? QStringLiteral(" NULLS FIRST")
                                          : QStringLiteral(" NULLS LAST");
    return s;
}

} // namespace plantdb::dialect::detail
