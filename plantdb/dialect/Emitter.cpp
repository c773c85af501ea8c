#include "plantdb/dialect/Emitter.h"

#include "plantdb/dialect/OracleFormat.h"

#include <QSet>
#include <functional>
#include <set>

namespace plantdb::dialect {

using namespace ast;

namespace {

enum class Ty { Unknown, Null, Number, Date, Text, Blob };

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

// An emitted expression with what is known of its server type.
struct Typed {
    QString sql;
    Ty ty = Ty::Unknown;
    std::optional<ColumnType> full;
    bool pred = false;        // a condition, not a value
    bool localColumn = false; // a column of the query's own FROM list (not an outer one)
    QString columnName;       // set for a plain column reference: the server names the column so
};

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

struct OutCol {
    QString name;
    Ty ty = Ty::Unknown;
    std::optional<ColumnType> full;
    bool hidden = false; // carries an ORDER BY key out of a derived table, never selected
};

// How a query's rows are ordered, by its output columns.
struct OrderKey {
    int column = 0;
    OrderItem::Nulls nulls = OrderItem::Nulls::Default;
    bool descending = false;
};

struct Source {
    QString name;          // how the statement refers to it: its alias or the table's name
    QStringList qualified; // schema and table when it has no alias (SCHEMA.TABLE.COLUMN)
    QString sqlFrom;       // SQLite table or parenthesised sub-query
    QString sqlAlias;
    std::vector<OutCol> cols;
    std::vector<OrderKey> order; // a derived table's ORDER BY
    bool optional = false;       // the (+) side of an outer join
    std::vector<const Expr*> on;
    std::set<int> deps;
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

struct Ctx {
    const Scope* scope = nullptr;
    bool aggregates = false;
    bool window = false;
    bool outerMarks = false;
};

using Coercion = std::function<void(Typed&)>;

struct QueryOut {
    QString sql;
    std::vector<OutCol> cols;
    std::vector<OrderKey> order;
};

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

bool containsAggregate(const Expr& e) {
    static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                             QStringLiteral("AVG"), QStringLiteral("MIN"),
                                             QStringLiteral("MAX")};
    if (e.kind == Expr::Kind::Call && !e.over && e.parts.size() == 1 &&
        aggregates.contains(e.parts.front()))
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

// Text argument of a character function: dates in the session's format, numbers as the
// server writes them (done at run time).
QString textArg(const Typed& t) {
    if (t.ty == Ty::Date)
        return QStringLiteral("ORA_DATE_TO_CHAR(") + t.sql + QLatin1Char(')');
    if (t.ty == Ty::Blob)
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
    return t.sql;
}

// Operands compared with one another: a DATE turns the others into dates, a NUMBER turns
// text into numbers, as the server's implicit conversions do.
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

// Results of CASE: one type for all of them, the first known one's.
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

// ---------------------------------------------------------------- the emitter

class Emitter {
public:
    explicit Emitter(const Catalog& catalog) : cat_(catalog) {}

    Translation statement(const Statement& s);

private:
    const Catalog& cat_;
    QStringList params_;
    QSet<QString> aliases_;

    QString uniqueAlias(const QString& base);
    void addParam(const QString& name) {
        if (!params_.contains(name))
            params_ << name;
    }

    // derived: the query is a FROM item, whose order an outer select may have to keep.
    QueryOut query(const Query& q, const Scope* outer, const std::vector<Coercion>* coerce,
                   bool derived = false);
    QueryOut core(const SelectCore& c, const Scope* outer, const std::vector<OrderItem>* orderBy,
                  const std::vector<Coercion>* coerce, bool derived);
    Source tableSource(const TableRef& ref);
    void scanMarks(const Expr& e, const Scope& scope, std::set<int>& marked, std::set<int>& refs,
                   bool forbidden) const;
    int sourceIndexOf(const Expr& column, const Scope& scope) const;

    Typed expr(const Expr& e, const Ctx& ctx);
    Typed value(const Expr& e, const Ctx& ctx);
    Typed condition(const Expr& e, const Ctx& ctx);
    Typed column(const Expr& e, const Ctx& ctx);
    Typed call(const Expr& e, const Ctx& ctx);
    Typed aggregate(const QString& name, const Expr& e, const Ctx& argCtx);
    Typed builtin(const QString& name, const Expr& e, const Ctx& ctx, bool* known);
    Typed serverCall(const QString& qualified, std::vector<Typed> args, const ColumnType& type);
    Typed binary(const Expr& e, const Ctx& ctx);
    Typed caseExpr(const Expr& e, const Ctx& ctx);
    Typed inQuery(const Expr& e, const Ctx& ctx);
    std::vector<Typed> values(const Expr& e, const Ctx& ctx);
    void coerceForColumn(Typed& t, const ColumnType& type, const QString& label);

    QString tableName(const TableRef& ref) const;
};

QString Emitter::uniqueAlias(const QString& base) {
    const QString b = base.isEmpty() ? QStringLiteral("~d") : base;
    QString candidate = b;
    for (int n = 2; aliases_.contains(candidate.toUpper()); ++n)
        candidate = b + QLatin1Char('~') + QString::number(n);
    aliases_.insert(candidate.toUpper());
    return candidate;
}

QString Emitter::tableName(const TableRef& ref) const {
    const QString qn = ref.name.join(QLatin1Char('.'));
    if (ref.name.size() > 2 || !cat_.hasTable(qn))
        oraError(QStringLiteral("ORA-00942: table or view does not exist"));
    return qn;
}

Source Emitter::tableSource(const TableRef& ref) {
    Source src;
    if (ref.subquery) {
        const QueryOut q = query(*ref.subquery, nullptr, nullptr, true);
        src.sqlFrom = QLatin1Char('(') + q.sql + QLatin1Char(')');
        src.cols = q.cols;
        src.order = q.order;
        src.name = ref.alias;
        src.sqlAlias = uniqueAlias(ref.alias);
        return src;
    }
    if (ref.name.size() == 1 && ref.name.front() == QLatin1String("DUAL") &&
        !cat_.hasTable(QStringLiteral("DUAL"))) {
        src.sqlFrom = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
        ColumnType dummy;
        dummy.kind = ColumnType::Kind::Text;
        dummy.length = 1;
        src.cols.push_back({QStringLiteral("DUMMY"), Ty::Text, dummy});
    } else {
        const QString qn = tableName(ref);
        for (const QString& c : cat_.columns(qn)) {
            const auto ct = cat_.columnType(qn, c);
            src.cols.push_back({c, ct ? tyOf(ct->kind) : Ty::Unknown, ct});
        }
        src.sqlFrom = quoteIdent(sqliteName(qn));
    }
    src.name = ref.alias.isEmpty() ? ref.name.last() : ref.alias;
    if (ref.alias.isEmpty() && ref.name.size() == 2)
        src.qualified = ref.name;
    src.sqlAlias = uniqueAlias(src.name);
    return src;
}

// ---------------------------------------------------------------- queries

QueryOut Emitter::query(const Query& q, const Scope* outer, const std::vector<Coercion>* coerce,
                        bool derived) {
    if (q.cores.size() == 1)
        return core(q.cores.front(), outer, &q.orderBy, coerce, derived);
    std::vector<QueryOut> parts;
    for (const SelectCore& c : q.cores)
        parts.push_back(core(c, outer, nullptr, coerce, false));
    QueryOut out;
    out.cols = parts.front().cols;
    for (size_t k = 1; k < parts.size(); ++k) {
        if (parts[k].cols.size() != out.cols.size())
            oraError(QStringLiteral("ORA-01789: query block has incorrect number of result "
                                    "columns"));
    }
    for (size_t c = 0; c < out.cols.size(); ++c) {
        OutCol& col = out.cols[c];
        for (const QueryOut& p : parts) {
            const OutCol& other = p.cols[c];
            if (other.ty == Ty::Unknown || other.ty == Ty::Null)
                continue;
            if (col.ty == Ty::Unknown || col.ty == Ty::Null) {
                col.ty = other.ty;
                col.full = other.full;
            } else if (col.ty != other.ty) {
                oraError(QStringLiteral("ORA-01790: expression must have same datatype as "
                                        "corresponding expression"));
            } else if (!sameType(col.full, other.full)) {
                col.full = plainType(col.ty);
            }
        }
    }
    out.sql = parts.front().sql;
    for (size_t k = 1; k < parts.size(); ++k) {
        const QString op =
            q.setOps[k - 1] == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : q.setOps[k - 1];
        out.sql += QLatin1Char(' ') + op + QLatin1Char(' ') + parts[k].sql;
    }
    if (!q.orderBy.empty()) {
        QStringList terms;
        for (const OrderItem& o : q.orderBy) {
            int position = 0;
            const Expr& e = *o.expr;
            if (e.kind == Expr::Kind::Number) {
                position = e.text.toInt();
            } else if (e.kind == Expr::Kind::Column && e.parts.size() == 1) {
                for (size_t c = 0; c < out.cols.size() && !position; ++c)
                    if (out.cols[c].name == e.parts.front())
                        position = int(c) + 1;
                if (!position)
                    oraError(invalidIdentifier(e.parts));
            }
            if (position < 1 || position > int(out.cols.size()))
                oraError(QStringLiteral("ORA-01785: ORDER BY item must be the number of a "
                                        "SELECT-list expression"));
            terms << orderTerm(QString::number(position), o.descending, o.nulls);
            out.order.push_back({position - 1, o.nulls, o.descending});
        }
        out.sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    return out;
}

int Emitter::sourceIndexOf(const Expr& column, const Scope& scope) const {
    const QStringList& p = column.parts;
    int found = -1;
    for (int s = 0; s < int(scope.sources.size()); ++s) {
        const Source& src = scope.sources[size_t(s)];
        bool hit = false;
        if (p.size() == 1) {
            for (const OutCol& c : src.cols)
                hit = hit || (!c.hidden && c.name == p.front());
        } else if (p.size() == 2) {
            hit = src.name == p.front();
        } else if (p.size() == 3) {
            hit = src.qualified.size() == 2 && src.qualified[0] == p[0] && src.qualified[1] == p[1];
        }
        if (hit) {
            if (found >= 0)
                oraError(QStringLiteral("ORA-00918: column ambiguously defined"));
            found = s;
        }
    }
    return found;
}

void Emitter::scanMarks(const Expr& e, const Scope& scope, std::set<int>& marked,
                        std::set<int>& refs, bool forbidden) const {
    if (e.kind == Expr::Kind::Column) {
        const int idx = sourceIndexOf(e, scope);
        if (e.outerJoin) {
            if (forbidden)
                oraError(QStringLiteral("ORA-01719: outer join operator (+) not allowed in "
                                        "operand of OR or IN"));
            if (idx < 0)
                oraError(QStringLiteral("ORA-01705: an outer join cannot be specified on a "
                                        "correlation column"));
            marked.insert(idx);
        } else if (idx >= 0) {
            refs.insert(idx);
        }
        return;
    }
    const bool orOrIn = (e.kind == Expr::Kind::Binary && e.text == QLatin1String("OR")) ||
                        e.kind == Expr::Kind::InList || e.kind == Expr::Kind::InQuery;
    for (const auto& a : e.args)
        if (a)
            scanMarks(*a, scope, marked, refs, forbidden || orOrIn);
}

QueryOut Emitter::core(const SelectCore& c, const Scope* outer,
                       const std::vector<OrderItem>* orderBy, const std::vector<Coercion>* coerce,
                       bool derived) {
    Scope scope;
    scope.parent = outer;
    for (const TableRef& ref : c.from)
        scope.sources.push_back(tableSource(ref));

    // (+) predicates become the ON clause of the table they mark.
    std::vector<const Expr*> conjuncts;
    if (c.where)
        flattenAnd(*c.where, conjuncts);
    std::vector<const Expr*> whereConds;
    for (const Expr* x : conjuncts) {
        std::set<int> marked;
        std::set<int> refs;
        scanMarks(*x, scope, marked, refs, false);
        if (marked.empty()) {
            whereConds.push_back(x);
            continue;
        }
        if (marked.size() > 1)
            oraError(QStringLiteral("ORA-01468: a predicate may reference only one "
                                    "outer-joined table"));
        const int b = *marked.begin();
        refs.erase(b);
        Source& src = scope.sources[size_t(b)];
        src.optional = true;
        src.on.push_back(x);
        src.deps.insert(refs.begin(), refs.end());
    }
    std::vector<int> order;
    std::set<int> placed;
    for (int s = 0; s < int(scope.sources.size()); ++s) {
        if (!scope.sources[size_t(s)].optional) {
            order.push_back(s);
            placed.insert(s);
        }
    }
    if (order.empty() && !scope.sources.empty()) {
        // Every table carries (+): one that depends on no other leads, its marks being
        // plain filters then.
        for (int s = 0; s < int(scope.sources.size()); ++s) {
            Source& src = scope.sources[size_t(s)];
            if (src.deps.empty()) {
                src.optional = false;
                whereConds.insert(whereConds.end(), src.on.begin(), src.on.end());
                src.on.clear();
                order.push_back(s);
                placed.insert(s);
                break;
            }
        }
    }
    for (bool progress = true; progress;) {
        progress = false;
        for (int s = 0; s < int(scope.sources.size()); ++s) {
            const Source& src = scope.sources[size_t(s)];
            if (placed.count(s) || !src.optional)
                continue;
            if (std::includes(placed.begin(), placed.end(), src.deps.begin(), src.deps.end())) {
                order.push_back(s);
                placed.insert(s);
                progress = true;
            }
        }
    }
    if (order.size() != scope.sources.size())
        oraError(QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));

    const Ctx whereCtx{&scope, false, false, true};
    QString from;
    for (int s : order) {
        const Source& src = scope.sources[size_t(s)];
        const QString item = src.sqlFrom + QStringLiteral(" AS ") + quoteIdent(src.sqlAlias);
        if (!src.optional) {
            from += (from.isEmpty() ? QString() : QStringLiteral(", ")) + item;
            continue;
        }
        QStringList on;
        for (const Expr* x : src.on)
            on << condition(*x, whereCtx).sql;
        from += QStringLiteral(" LEFT JOIN ") + item + QStringLiteral(" ON ") +
                on.join(QStringLiteral(" AND "));
    }

    struct Item {
        Typed t;
        QString name;
        bool hidden = false;
        bool fromStar = false;
    };
    std::vector<Item> items;
    bool hasWindow = false;
    const Ctx itemCtx{&scope, true, true, false};
    auto addSourceColumns = [&](const Source& src) {
        for (const OutCol& col : src.cols) {
            if (col.hidden)
                continue;
            Typed t;
            t.sql = quoteIdent(src.sqlAlias) + QLatin1Char('.') + quoteIdent(col.name);
            t.ty = col.ty;
            t.full = col.full;
            t.columnName = col.name;
            t.localColumn = true;
            items.push_back({t, col.name, false, true});
        }
    };
    for (const SelectItem& it : c.items) {
        if (it.star && it.starQualifier.isEmpty()) {
            for (const Source& src : scope.sources)
                addSourceColumns(src);
            continue;
        }
        if (it.star) {
            const Source* hit = nullptr;
            for (const Source& src : scope.sources) {
                const bool match = it.starQualifier.size() == 1
                                       ? src.name == it.starQualifier.front()
                                       : src.qualified == it.starQualifier;
                if (match) {
                    if (hit)
                        oraError(QStringLiteral("ORA-00918: column ambiguously defined"));
                    hit = &src;
                }
            }
            if (!hit)
                oraError(invalidIdentifier(it.starQualifier));
            addSourceColumns(*hit);
            continue;
        }
        Typed t = expr(*it.expr, itemCtx);
        if (t.pred)
            oraError(QStringLiteral("ORA-00923: FROM keyword not found where expected"));
        hasWindow = hasWindow || containsWindow(*it.expr);
        QString name = it.alias;
        if (name.isEmpty())
            name = (!t.columnName.isEmpty() && !it.expr->parenthesized) ? t.columnName : it.heading;
        items.push_back({t, name});
    }
    if (coerce) {
        for (size_t k = 0; k < coerce->size() && k < items.size(); ++k)
            (*coerce)[k](items[k].t);
    }

    QStringList where;
    for (const Expr* x : whereConds)
        where << condition(*x, whereCtx).sql;
    QStringList groupBy;
    const Ctx groupCtx{&scope, false, false, false};
    for (const auto& g : c.groupBy)
        groupBy << value(*g, groupCtx).sql;
    QString having;
    if (c.having)
        having = condition(*c.having, Ctx{&scope, true, false, false}).sql;

    // A grouped select may show only grouped expressions and aggregates; SQLite would show
    // a value of any row of the group instead.
    bool grouped = !c.groupBy.empty() || (c.having && containsAggregate(*c.having));
    for (const SelectItem& it : c.items)
        grouped = grouped || (it.expr && containsAggregate(*it.expr));
    // groupedOk is used again for ORDER BY below: what it captures lives as long as it.
    std::function<bool(const Expr&)> groupedOk;
    const Ctx checkCtx{&scope, true, true, false};
    if (grouped) {
        const QString message = c.groupBy.empty()
                                    ? QStringLiteral("ORA-00937: not a single-group group function")
                                    : QStringLiteral("ORA-00979: not a GROUP BY expression");
        groupedOk = [&](const Expr& e) -> bool {
            switch (e.kind) {
            case Expr::Kind::Null:
            case Expr::Kind::String:
            case Expr::Kind::Number:
            case Expr::Kind::Date:
            case Expr::Kind::Param:
            case Expr::Kind::Subquery:
            case Expr::Kind::Exists:
                return true;
            case Expr::Kind::InQuery:
                return groupedOk(*e.args[0]);
            case Expr::Kind::Call:
                if (!e.over && e.parts.size() == 1 && containsAggregate(e) &&
                    QSet<QString>{QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                  QStringLiteral("AVG"), QStringLiteral("MIN"),
                                  QStringLiteral("MAX")}
                        .contains(e.parts.front()))
                    return true;
                if (e.over) {
                    for (const auto& a : e.args)
                        if (!groupedOk(*a))
                            return false;
                    for (const auto& p : e.over->partitionBy)
                        if (!groupedOk(*p))
                            return false;
                    for (const OrderItem& o : e.over->orderBy)
                        if (!groupedOk(*o.expr))
                            return false;
                    return true;
                }
                break;
            default:
                break;
            }
            const Typed t = expr(e, checkCtx);
            if (groupBy.contains(t.sql))
                return true;
            if (e.kind == Expr::Kind::Column)
                return !t.localColumn;
            for (const auto& a : e.args)
                if (a && !groupedOk(*a))
                    return false;
            return true;
        };
        for (const Item& it : items)
            if (it.fromStar && !groupBy.contains(it.t.sql))
                oraError(message);
        for (const SelectItem& it : c.items)
            if (it.expr && !groupedOk(*it.expr))
                oraError(message);
        if (c.having && !groupedOk(*c.having))
            oraError(message);
    }

    // The server computes analytic functions before DISTINCT removes rows: the rows are
    // numbered and counted in an inner select, DISTINCT applies outside it.
    const bool wrap = c.distinct && hasWindow;

    QStringList orderTerms;
    std::vector<OrderKey> orderKeys;
    const size_t visible = items.size();
    // A derived table ordered by an expression it does not select passes the key on in a
    // hidden column, so that an outer select can keep the order.
    auto hiddenKey = [&](const Typed& t, bool descending, OrderItem::Nulls nulls) {
        for (size_t k = 0; k < visible; ++k) {
            if (items[k].t.sql == t.sql) {
                orderKeys.push_back({int(k), nulls, descending});
                return;
            }
        }
        if (!derived)
            return;
        items.push_back({t, QStringLiteral("~o") + QString::number(items.size() + 1), true});
        orderKeys.push_back({int(items.size()) - 1, nulls, descending});
    };
    if (orderBy) {
        for (const OrderItem& o : *orderBy) {
            const Expr& e = *o.expr;
            int position = 0;
            if (e.kind == Expr::Kind::Number) {
                position = e.text.toInt();
                if (position < 1 || position > int(visible))
                    oraError(QStringLiteral("ORA-01785: ORDER BY item must be the number of a "
                                            "SELECT-list expression"));
            } else if (e.kind == Expr::Kind::Column && e.parts.size() == 1 && !e.outerJoin) {
                int matches = 0;
                for (size_t k = 0; k < items.size(); ++k) {
                    if (items[k].name == e.parts.front()) {
                        ++matches;
                        if (!position)
                            position = int(k) + 1;
                    }
                }
                if (matches > 1) {
                    // Ambiguous only when the name is no column of the FROM list either.
                    position = 0;
                    if (sourceIndexOf(e, scope) < 0)
                        oraError(QStringLiteral("ORA-00960: ambiguous column naming in select "
                                                "list"));
                }
            }
            if (!position) {
                const Typed t = value(e, Ctx{&scope, true, true, false});
                if (groupedOk && !groupedOk(e))
                    oraError(c.groupBy.empty()
                                 ? QStringLiteral("ORA-00937: not a single-group group function")
                                 : QStringLiteral("ORA-00979: not a GROUP BY expression"));
                if (c.distinct) {
                    for (size_t k = 0; k < items.size() && !position; ++k)
                        if (items[k].t.sql == t.sql)
                            position = int(k) + 1;
                    if (!position)
                        oraError(QStringLiteral("ORA-01791: not a SELECTed expression"));
                } else {
                    orderTerms << orderTerm(t.sql, o.descending, o.nulls);
                    hiddenKey(t, o.descending, o.nulls);
                    continue;
                }
            }
            orderTerms << orderTerm(QString::number(position), o.descending, o.nulls);
            orderKeys.push_back({position - 1, o.nulls, o.descending});
        }
    }
    // The server hands on the rows of an ordered inline view in its order when the outer
    // select only filters them (the search dialog's wrapping of a picker); SQLite promises
    // nothing there, so the order is written out.
    bool hasAggregate = false;
    for (const SelectItem& it : c.items)
        hasAggregate = hasAggregate || (it.expr && containsAggregate(*it.expr));
    if (orderBy && orderBy->empty() && scope.sources.size() == 1 &&
        !scope.sources.front().order.empty() && c.groupBy.empty() && !c.having && !c.distinct &&
        !hasWindow && !hasAggregate) {
        const Source& src = scope.sources.front();
        QSet<QString> names;
        bool unique = true;
        for (const OutCol& col : src.cols) {
            unique = unique && !names.contains(col.name.toUpper());
            names.insert(col.name.toUpper());
        }
        if (unique) {
            for (const OrderKey& key : src.order) {
                const OutCol& col = src.cols[size_t(key.column)];
                Typed t;
                t.sql = quoteIdent(src.sqlAlias) + QLatin1Char('.') + quoteIdent(col.name);
                t.ty = col.ty;
                t.full = col.full;
                orderTerms << orderTerm(t.sql, key.descending, key.nulls);
                hiddenKey(t, key.descending, key.nulls);
            }
        }
    }

    QString tail = QStringLiteral(" FROM ") + from;
    if (!where.isEmpty())
        tail += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!groupBy.isEmpty())
        tail += QStringLiteral(" GROUP BY ") + groupBy.join(QStringLiteral(", "));
    if (!having.isEmpty())
        tail += QStringLiteral(" HAVING ") + having;

    QueryOut out;
    QStringList list;
    if (wrap) {
        QStringList outerList;
        for (size_t k = 0; k < items.size(); ++k) {
            const QString inner = quoteIdent(QStringLiteral("~c") + QString::number(k + 1));
            list << items[k].t.sql + QStringLiteral(" AS ") + inner;
            outerList << inner + QStringLiteral(" AS ") + quoteIdent(items[k].name);
        }
        out.sql = QStringLiteral("SELECT DISTINCT ") + outerList.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM (SELECT ") + list.join(QStringLiteral(", ")) + tail +
                  QStringLiteral(") AS ") + quoteIdent(uniqueAlias(QStringLiteral("~w")));
    } else {
        for (const Item& it : items)
            list << it.t.sql + QStringLiteral(" AS ") + quoteIdent(it.name);
        out.sql = QStringLiteral("SELECT ") +
                  (c.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                  list.join(QStringLiteral(", ")) + tail;
    }
    if (!orderTerms.isEmpty())
        out.sql += QStringLiteral(" ORDER BY ") + orderTerms.join(QStringLiteral(", "));
    for (const Item& it : items)
        out.cols.push_back(
            {it.name, it.t.ty, it.t.full ? it.t.full : plainType(it.t.ty), it.hidden});
    out.order = orderKeys;
    return out;
}

// ---------------------------------------------------------------- expressions

Typed Emitter::value(const Expr& e, const Ctx& ctx) {
    Typed t = expr(e, ctx);
    if (t.pred)
        oraError(QStringLiteral("ORA-00936: missing expression"));
    return t;
}

Typed Emitter::condition(const Expr& e, const Ctx& ctx) {
    Typed t = expr(e, ctx);
    if (!t.pred)
        oraError(QStringLiteral("ORA-00920: invalid relational operator"));
    return t;
}

std::vector<Typed> Emitter::values(const Expr& e, const Ctx& ctx) {
    std::vector<Typed> out;
    for (const auto& a : e.args)
        out.push_back(value(*a, ctx));
    return out;
}

Typed Emitter::expr(const Expr& e, const Ctx& ctx) {
    switch (e.kind) {
    case Expr::Kind::Null:
        return typed(QStringLiteral("NULL"), Ty::Null);
    case Expr::Kind::String: {
        Typed t = typed(quoteText(e.text), Ty::Text);
        t.full->length = int(e.text.size());
        return t;
    }
    case Expr::Kind::Number:
        return typed(normalizeNumber(e.text), Ty::Number);
    case Expr::Kind::Date: {
        const QStringList p = e.text.trimmed().split(QLatin1Char('-'));
        format::DateTime d;
        bool ok = p.size() == 3;
        if (ok) {
            bool a = false, b = false, c = false;
            d.year = p[0].toInt(&a);
            d.month = p[1].toInt(&b);
            d.day = p[2].toInt(&c);
            ok = a && b && c && format::isValid(d);
        }
        if (!ok)
            oraError(QStringLiteral("ORA-01861: literal does not match format string"));
        return typed(quoteText(format::canonical(d)), Ty::Date);
    }
    case Expr::Kind::Param:
        addParam(e.text);
        return typed(QLatin1Char(':') + e.text, Ty::Unknown);
    case Expr::Kind::Column:
        return column(e, ctx);
    case Expr::Kind::Call:
        return call(e, ctx);
    case Expr::Kind::Unary: {
        if (e.text == QLatin1String("NOT"))
            return predicate(QStringLiteral("(NOT ") + condition(*e.args[0], ctx).sql +
                             QLatin1Char(')'));
        Typed a = value(*e.args[0], ctx);
        toNumber(a);
        return typed(QStringLiteral("(") + e.text + a.sql + QLatin1Char(')'), Ty::Number);
    }
    case Expr::Kind::Binary:
        return binary(e, ctx);
    case Expr::Kind::IsNull: {
        const Typed a = value(*e.args[0], ctx);
        return predicate(
            QLatin1Char('(') + a.sql +
            (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")));
    }
    case Expr::Kind::InList: {
        std::vector<Typed> all = values(e, ctx);
        std::vector<Typed*> group;
        for (Typed& t : all)
            group.push_back(&t);
        coerceGroup(group);
        QStringList list;
        for (size_t k = 1; k < all.size(); ++k)
            list << all[k].sql;
        return predicate(QLatin1Char('(') + all[0].sql +
                         (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                         list.join(QStringLiteral(", ")) + QStringLiteral("))"));
    }
    case Expr::Kind::InQuery:
        return inQuery(e, ctx);
    case Expr::Kind::Exists: {
        const QueryOut q = query(*e.query, ctx.scope, nullptr);
        return predicate(
            (e.negated ? QStringLiteral("(NOT EXISTS (") : QStringLiteral("(EXISTS (")) + q.sql +
            QStringLiteral("))"));
    }
    case Expr::Kind::Between: {
        std::vector<Typed> all = values(e, ctx);
        coerceGroup({&all[0], &all[1], &all[2]});
        return predicate(
            QLatin1Char('(') + all[0].sql +
            (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
            all[1].sql + QStringLiteral(" AND ") + all[2].sql + QLatin1Char(')'));
    }
    case Expr::Kind::Like: {
        const std::vector<Typed> all = values(e, ctx);
        QStringList args;
        for (const Typed& t : all)
            args << textArg(t);
        const QString sql =
            QStringLiteral("ORA_LIKE(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        return predicate(e.negated ? QStringLiteral("(NOT ") + sql + QLatin1Char(')') : sql);
    }
    case Expr::Kind::Case:
        return caseExpr(e, ctx);
    case Expr::Kind::Subquery: {
        const QueryOut q = query(*e.query, ctx.scope, nullptr);
        if (q.cols.size() != 1)
            oraError(QStringLiteral("ORA-00913: too many values"));
        // SQLite would take the first of several rows; the server refuses them.
        Typed t;
        const QString alias = quoteIdent(uniqueAlias(QStringLiteral("~s")));
        const QString col = alias + QLatin1Char('.') + quoteIdent(q.cols.front().name);
        t.sql = QStringLiteral("(SELECT CASE WHEN count(*) > 1 THEN ORA_ERROR('ORA-01427: "
                               "single-row subquery returns more than one row') ELSE max(") +
                col + QStringLiteral(") END FROM (") + q.sql + QStringLiteral(") AS ") + alias +
                QLatin1Char(')');
        t.ty = q.cols.front().ty;
        t.full = q.cols.front().full;
        return t;
    }
    }
    oraError(QStringLiteral("ORA-00936: missing expression"));
}

Typed Emitter::column(const Expr& e, const Ctx& ctx) {
    if (e.outerJoin && !ctx.outerMarks)
        oraError(QStringLiteral("ORA-30563: outer join operator (+) is not allowed here"));
    const QStringList& p = e.parts;
    for (const Scope* s = ctx.scope; s; s = s->parent) {
        const Source* hitSrc = nullptr;
        int hitCol = -1;
        int matches = 0;
        if (p.size() == 1) {
            for (const Source& src : s->sources) {
                for (int k = 0; k < int(src.cols.size()); ++k) {
                    if (!src.cols[size_t(k)].hidden && src.cols[size_t(k)].name == p.front()) {
                        ++matches;
                        hitSrc = &src;
                        hitCol = k;
                    }
                }
            }
        } else if (p.size() == 2 || p.size() == 3) {
            const Source* named = nullptr;
            for (const Source& src : s->sources) {
                const bool match = p.size() == 2
                                       ? src.name == p.front()
                                       : (src.qualified.size() == 2 && src.qualified[0] == p[0] &&
                                          src.qualified[1] == p[1]);
                if (match) {
                    if (named)
                        oraError(QStringLiteral("ORA-00918: column ambiguously defined"));
                    named = &src;
                }
            }
            if (named) {
                for (int k = 0; k < int(named->cols.size()); ++k) {
                    if (!named->cols[size_t(k)].hidden && named->cols[size_t(k)].name == p.last()) {
                        ++matches;
                        hitSrc = named;
                        hitCol = k;
                    }
                }
                if (!matches)
                    oraError(invalidIdentifier(p));
            }
        }
        if (matches > 1)
            oraError(QStringLiteral("ORA-00918: column ambiguously defined"));
        if (matches == 1) {
            const OutCol& col = hitSrc->cols[size_t(hitCol)];
            Typed t;
            t.sql = quoteIdent(hitSrc->sqlAlias) + QLatin1Char('.') + quoteIdent(col.name);
            t.ty = col.ty;
            t.full = col.full;
            t.columnName = col.name;
            t.localColumn = s == ctx.scope;
            return t;
        }
    }
    if (e.outerJoin)
        oraError(invalidIdentifier(p));
    if (p.size() == 1 && !e.partQuoted.front()) {
        if (p.front() == QLatin1String("USER")) {
            Typed t = typed(QStringLiteral("ORA_USER()"), Ty::Text);
            t.full->length = 128;
            t.columnName = QStringLiteral("USER");
            return t;
        }
        if (p.front() == QLatin1String("SYSDATE")) {
            Typed t = typed(QStringLiteral("ORA_SYSDATE()"), Ty::Date);
            t.columnName = QStringLiteral("SYSDATE");
            return t;
        }
    }
    const QString qualified = p.join(QLatin1Char('.'));
    if (const auto fn = cat_.function(qualified))
        return serverCall(qualified, {}, *fn);
    oraError(invalidIdentifier(p));
}

Typed Emitter::serverCall(const QString& qualified, std::vector<Typed> args,
                          const ColumnType& type) {
    QStringList list;
    for (const Typed& a : args)
        list << a.sql;
    QString sql = quoteIdent(sqliteName(qualified)) + QLatin1Char('(') +
                  list.join(QStringLiteral(", ")) + QLatin1Char(')');
    const Ty ty = tyOf(type.kind);
    if (ty == Ty::Text) // the server has no empty text: a function's '' reads as NULL
        sql = QStringLiteral("nullif(") + sql + QStringLiteral(", '')");
    Typed t;
    t.sql = sql;
    t.ty = ty;
    t.full = type;
    return t;
}

Typed Emitter::binary(const Expr& e, const Ctx& ctx) {
    const QString& op = e.text;
    if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
        const Typed a = condition(*e.args[0], ctx);
        const Typed b = condition(*e.args[1], ctx);
        return predicate(QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') +
                         b.sql + QLatin1Char(')'));
    }
    if (isComparison(op)) {
        Typed a = value(*e.args[0], ctx);
        Typed b = value(*e.args[1], ctx);
        coerceGroup({&a, &b});
        return predicate(QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') +
                         b.sql + QLatin1Char(')'));
    }
    if (op == QLatin1String("||")) {
        std::vector<const Expr*> operands;
        flattenConcat(e, operands);
        QStringList args;
        for (const Expr* x : operands)
            args << textArg(value(*x, ctx));
        return typed(QStringLiteral("ORA_CONCAT(") + args.join(QStringLiteral(", ")) +
                         QLatin1Char(')'),
                     Ty::Text);
    }
    Typed a = value(*e.args[0], ctx);
    Typed b = value(*e.args[1], ctx);
    if (op == QLatin1String("+") || op == QLatin1String("-")) {
        if (a.ty == Ty::Date && b.ty == Ty::Date && op == QLatin1String("-"))
            return typed(QStringLiteral("ORA_DATE_DIFF(") + a.sql + QStringLiteral(", ") + b.sql +
                             QLatin1Char(')'),
                         Ty::Number);
        if (a.ty == Ty::Date) {
            toNumber(b);
            const QString days =
                op == QLatin1String("-") ? QStringLiteral("-(") + b.sql + QLatin1Char(')') : b.sql;
            return typed(QStringLiteral("ORA_DATE_ADD(") + a.sql + QStringLiteral(", ") + days +
                             QLatin1Char(')'),
                         Ty::Date);
        }
        if (b.ty == Ty::Date && op == QLatin1String("+")) {
            toNumber(a);
            return typed(QStringLiteral("ORA_DATE_ADD(") + b.sql + QStringLiteral(", ") + a.sql +
                             QLatin1Char(')'),
                         Ty::Date);
        }
    }
    toNumber(a);
    toNumber(b);
    if (op == QLatin1String("/"))
        return typed(QStringLiteral("ORA_DIV(") + a.sql + QStringLiteral(", ") + b.sql +
                         QLatin1Char(')'),
                     Ty::Number);
    return typed(QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql +
                     QLatin1Char(')'),
                 Ty::Number);
}

Typed Emitter::inQuery(const Expr& e, const Ctx& ctx) {
    Typed lhs = value(*e.args[0], ctx);
    QueryOut q = query(*e.query, ctx.scope, nullptr);
    if (q.cols.size() > 1)
        oraError(QStringLiteral("ORA-00913: too many values"));
    const Ty target = dominant({lhs.ty, q.cols.front().ty});
    if (lhs.ty == Ty::Blob || q.cols.front().ty == Ty::Blob)
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected - got BLOB"));
    if (target != Ty::Unknown) {
        if (lhs.ty != Ty::Null)
            convertTo(lhs, target);
        const Ty colTy = q.cols.front().ty;
        if (colTy != target && colTy != Ty::Null) {
            const std::vector<Coercion> coerce{[target](Typed& t) {
                if (t.ty != Ty::Null)
                    convertTo(t, target);
            }};
            q = query(*e.query, ctx.scope, &coerce);
        }
    }
    return predicate(QLatin1Char('(') + lhs.sql +
                     (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + q.sql +
                     QStringLiteral("))"));
}

Typed Emitter::caseExpr(const Expr& e, const Ctx& ctx) {
    size_t k = 0;
    Typed operand;
    if (e.hasOperand)
        operand = value(*e.args[k++], ctx);
    const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
    QStringList whens;
    std::vector<Typed> results;
    for (; k + 1 < end; k += 2) {
        if (e.hasOperand) {
            Typed o = operand;
            Typed w = value(*e.args[k], ctx);
            coerceGroup({&o, &w});
            whens << QLatin1Char('(') + o.sql + QStringLiteral(" = ") + w.sql + QLatin1Char(')');
        } else {
            whens << condition(*e.args[k], ctx).sql;
        }
        results.push_back(value(*e.args[k + 1], ctx));
    }
    if (e.hasElse)
        results.push_back(value(*e.args.back(), ctx));
    Typed out;
    unifyResults(results, &out.ty, &out.full);
    QString sql = QStringLiteral("CASE");
    for (int w = 0; w < whens.size(); ++w)
        sql +=
            QStringLiteral(" WHEN ") + whens[w] + QStringLiteral(" THEN ") + results[size_t(w)].sql;
    if (e.hasElse)
        sql += QStringLiteral(" ELSE ") + results.back().sql;
    out.sql = sql + QStringLiteral(" END");
    return out;
}

Typed Emitter::aggregate(const QString& name, const Expr& e, const Ctx& argCtx) {
    auto needArgs = [&](size_t lo, size_t hi) {
        if (e.args.size() < lo || e.args.size() > hi || (e.star && name != QLatin1String("COUNT")))
            oraError(QStringLiteral("ORA-00909: invalid number of arguments"));
    };
    const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
    if (name == QLatin1String("COUNT")) {
        if (e.star)
            return typed(QStringLiteral("count(*)"), Ty::Number);
        needArgs(1, 1);
        return typed(QStringLiteral("count(") + distinct + value(*e.args[0], argCtx).sql +
                         QLatin1Char(')'),
                     Ty::Number);
    }
    if (name == QLatin1String("SUM") || name == QLatin1String("AVG")) {
        needArgs(1, 1);
        Typed a = value(*e.args[0], argCtx);
        toNumber(a);
        return typed(name.toLower() + QLatin1Char('(') + distinct + a.sql + QLatin1Char(')'),
                     Ty::Number);
    }
    if (name == QLatin1String("MIN") || name == QLatin1String("MAX")) {
        needArgs(1, 1);
        Typed a = value(*e.args[0], argCtx);
        a.sql = name.toLower() + QLatin1Char('(') + distinct + a.sql + QLatin1Char(')');
        a.columnName.clear();
        a.localColumn = false;
        return a;
    }
    // ROW_NUMBER, RANK, DENSE_RANK
    needArgs(0, 0);
    return typed(name.toLower() + QStringLiteral("()"), Ty::Number);
}

Typed Emitter::call(const Expr& e, const Ctx& ctx) {
    const QString name = e.parts.join(QLatin1Char('.'));
    static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                             QStringLiteral("AVG"), QStringLiteral("MIN"),
                                             QStringLiteral("MAX")};
    static const QSet<QString> rankings = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),
                                           QStringLiteral("DENSE_RANK")};
    const bool simpleName = e.parts.size() == 1 && !e.partQuoted.front();
    if (e.over) {
        if (!simpleName || !(aggregates.contains(name) || rankings.contains(name)))
            throw UnsupportedSql(QStringLiteral("analytic function ") + name);
        if (!ctx.window)
            oraError(QStringLiteral("ORA-30483: window  functions are not allowed here"));
        if (e.distinct)
            throw UnsupportedSql(QStringLiteral("DISTINCT in an analytic function"));
        Ctx argCtx = ctx;
        argCtx.window = false;
        argCtx.outerMarks = false;
        const Typed f = aggregate(name, e, argCtx);
        QStringList over;
        if (!e.over->partitionBy.empty()) {
            QStringList parts;
            for (const auto& p : e.over->partitionBy)
                parts << value(*p, argCtx).sql;
            over << QStringLiteral("PARTITION BY ") + parts.join(QStringLiteral(", "));
        }
        if (!e.over->orderBy.empty()) {
            QStringList terms;
            for (const OrderItem& o : e.over->orderBy)
                terms << orderTerm(value(*o.expr, argCtx).sql, o.descending, o.nulls);
            over << QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
        }
        Typed t = f;
        t.sql = f.sql + QStringLiteral(" OVER (") + over.join(QLatin1Char(' ')) + QLatin1Char(')');
        return t;
    }
    if (simpleName && aggregates.contains(name)) {
        if (!ctx.aggregates)
            oraError(QStringLiteral("ORA-00934: group function is not allowed here"));
        return aggregate(name, e, Ctx{ctx.scope, false, false, false});
    }
    if (simpleName && rankings.contains(name))
        oraError(QStringLiteral("ORA-30484: missing window specification for this function"));
    if (e.star)
        oraError(QStringLiteral("ORA-00936: missing expression"));
    if (e.distinct)
        oraError(QStringLiteral("ORA-30482: DISTINCT option not allowed for this function"));
    if (simpleName) {
        bool known = false;
        Typed t = builtin(name, e, ctx, &known);
        if (known)
            return t;
    }
    if (const auto fn = cat_.function(name)) {
        Ctx argCtx = ctx;
        argCtx.outerMarks = false;
        return serverCall(name, values(e, argCtx), *fn);
    }
    if (e.parts.size() == 1)
        throw UnsupportedSql(QStringLiteral("function ") + name);
    oraError(invalidIdentifier(e.parts));
}

Typed Emitter::builtin(const QString& name, const Expr& e, const Ctx& ctx, bool* known) {
    *known = true;
    const size_t n = e.args.size();
    auto needArgs = [&](size_t lo, size_t hi) {
        if (n < lo)
            oraError(QStringLiteral("ORA-00938: not enough arguments for function"));
        if (n > hi)
            oraError(QStringLiteral("ORA-00939: too many arguments for function"));
    };
    Ctx argCtx = ctx;
    argCtx.outerMarks = false;
    auto fn = [](const char* f, const QStringList& args) {
        return QLatin1String(f) + QLatin1Char('(') + args.join(QStringLiteral(", ")) +
               QLatin1Char(')');
    };

    if (name == QLatin1String("NVL")) {
        needArgs(2, 2);
        std::vector<Typed> a = values(e, argCtx);
        Typed out;
        if (a[0].ty == Ty::Null || a[0].ty == Ty::Unknown) {
            out.ty = a[1].ty;
            out.full = a[1].full;
        } else {
            convertTo(a[1], a[0].ty);
            out.ty = a[0].ty;
            out.full = sameType(a[0].full, a[1].full) || a[1].ty == Ty::Null ? a[0].full
                                                                             : plainType(a[0].ty);
        }
        out.sql = fn("coalesce", {a[0].sql, a[1].sql});
        return out;
    }
    if (name == QLatin1String("NVL2")) {
        needArgs(3, 3);
        std::vector<Typed> a = values(e, argCtx);
        std::vector<Typed> results{a[1], a[2]};
        Typed out;
        unifyResults(results, &out.ty, &out.full);
        out.sql = QStringLiteral("CASE WHEN ") + a[0].sql + QStringLiteral(" IS NOT NULL THEN ") +
                  results[0].sql + QStringLiteral(" ELSE ") + results[1].sql +
                  QStringLiteral(" END");
        return out;
    }
    if (name == QLatin1String("COALESCE")) {
        needArgs(1, 1000);
        std::vector<Typed> a = values(e, argCtx);
        Typed out;
        unifyResults(a, &out.ty, &out.full);
        if (a.size() == 1)
            return a.front();
        QStringList list;
        for (const Typed& t : a)
            list << t.sql;
        out.sql = fn("coalesce", list);
        return out;
    }
    if (name == QLatin1String("NULLIF")) {
        needArgs(2, 2);
        std::vector<Typed> a = values(e, argCtx);
        const Ty ty = a[0].ty;
        const auto full = a[0].full;
        coerceGroup({&a[0], &a[1]});
        Typed out = typed(fn("nullif", {a[0].sql, a[1].sql}), ty);
        out.full = full;
        return out;
    }
    if (name == QLatin1String("DECODE")) {
        needArgs(3, 255);
        Typed subject = value(*e.args[0], argCtx);
        Typed firstSearch = value(*e.args[1], argCtx);
        // The server compares in the type of the first search value.
        Ty target = firstSearch.ty;
        if (target == Ty::Null || target == Ty::Unknown)
            target = subject.ty;
        if (target == Ty::Unknown || target == Ty::Null)
            target = Ty::Unknown;
        QStringList whens;
        std::vector<Typed> results;
        size_t k = 1;
        for (; k + 1 < n; k += 2) {
            Typed s = k == 1 ? firstSearch : value(*e.args[k], argCtx);
            Typed subj = subject;
            if (s.ty == Ty::Blob || subj.ty == Ty::Blob)
                oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected - got BLOB"));
            if (target != Ty::Unknown) {
                if (subj.ty != Ty::Null)
                    convertTo(subj, target);
                if (s.ty != Ty::Null)
                    convertTo(s, target);
            }
            // NULL matches NULL here, unlike '='.
            whens << QLatin1Char('(') + subj.sql + QStringLiteral(" IS ") + s.sql +
                         QLatin1Char(')');
            results.push_back(value(*e.args[k + 1], argCtx));
        }
        const bool hasDefault = k < n;
        if (hasDefault)
            results.push_back(value(*e.args[k], argCtx));
        // The result takes the first result's type (text when that one is NULL).
        Ty resultTy = results.front().ty;
        if (resultTy == Ty::Null)
            resultTy = Ty::Text;
        Typed out;
        out.ty = resultTy == Ty::Unknown ? Ty::Unknown : resultTy;
        for (Typed& r : results) {
            if (r.ty == Ty::Null || r.ty == resultTy || resultTy == Ty::Unknown)
                continue;
            if (resultTy == Ty::Date && r.ty == Ty::Number)
                oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got "
                                        "NUMBER"));
            convertTo(r, resultTy);
        }
        out.full = plainType(out.ty);
        bool allSame = true;
        for (const Typed& r : results)
            allSame = allSame && (r.ty == Ty::Null || sameType(r.full, results.front().full));
        if (allSame && results.front().full && results.front().ty == out.ty)
            out.full = results.front().full;
        QString sql = QStringLiteral("CASE");
        for (int w = 0; w < whens.size(); ++w)
            sql += QStringLiteral(" WHEN ") + whens[w] + QStringLiteral(" THEN ") +
                   results[size_t(w)].sql;
        if (hasDefault)
            sql += QStringLiteral(" ELSE ") + results.back().sql;
        out.sql = sql + QStringLiteral(" END");
        return out;
    }
    auto textFunction = [&](const char* sqlName, size_t lo, size_t hi) {
        needArgs(lo, hi);
        const std::vector<Typed> a = values(e, argCtx);
        QStringList list;
        for (const Typed& t : a)
            list << textArg(t);
        return typed(fn(sqlName, list), Ty::Text);
    };
    if (name == QLatin1String("UPPER"))
        return textFunction("ORA_UPPER", 1, 1);
    if (name == QLatin1String("LOWER"))
        return textFunction("ORA_LOWER", 1, 1);
    if (name == QLatin1String("TRIM"))
        return textFunction("ORA_TRIM", 1, 1);
    if (name == QLatin1String("LTRIM"))
        return textFunction("ORA_LTRIM", 1, 2);
    if (name == QLatin1String("RTRIM"))
        return textFunction("ORA_RTRIM", 1, 2);
    if (name == QLatin1String("REPLACE"))
        return textFunction("ORA_REPLACE", 2, 3);
    if (name == QLatin1String("SUBSTR") || name == QLatin1String("LPAD") ||
        name == QLatin1String("RPAD")) {
        needArgs(2, 3);
        std::vector<Typed> a = values(e, argCtx);
        QStringList list{textArg(a[0])};
        Typed n1 = a[1];
        toNumber(n1);
        list << n1.sql;
        if (a.size() > 2) {
            if (name == QLatin1String("SUBSTR")) {
                Typed n2 = a[2];
                toNumber(n2);
                list << n2.sql;
            } else {
                list << textArg(a[2]);
            }
        }
        const QByteArray f = "ORA_" + name.toLatin1();
        return typed(fn(f.constData(), list), Ty::Text);
    }
    if (name == QLatin1String("LENGTH")) {
        needArgs(1, 1);
        return typed(fn("ORA_LENGTH", {textArg(value(*e.args[0], argCtx))}), Ty::Number);
    }
    if (name == QLatin1String("INSTR")) {
        needArgs(2, 4);
        std::vector<Typed> a = values(e, argCtx);
        QStringList list{textArg(a[0]), textArg(a[1])};
        for (size_t k = 2; k < a.size(); ++k) {
            toNumber(a[k]);
            list << a[k].sql;
        }
        return typed(fn("ORA_INSTR", list), Ty::Number);
    }
    if (name == QLatin1String("TO_CHAR")) {
        if (n == 3)
            throw UnsupportedSql(QStringLiteral("TO_CHAR with NLS parameters"));
        needArgs(1, 2);
        std::vector<Typed> a = values(e, argCtx);
        if (a[0].ty == Ty::Blob)
            oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
        if (n == 2 && e.args[1]->kind == Expr::Kind::String) {
            QString error;
            const QString& mask = e.args[1]->text;
            if (a[0].ty == Ty::Date) {
                if (!format::isDateFormat(mask, &error))
                    oraError(error);
            } else if (a[0].ty == Ty::Number && !format::parseNumberMask(mask, &error)) {
                if (error.startsWith(QLatin1String("ORA-")))
                    oraError(error);
                throw UnsupportedSql(QStringLiteral("TO_CHAR ") + error);
            }
        }
        QStringList list{a[0].sql};
        if (n == 2)
            list << textArg(a[1]);
        Typed out =
            typed(fn(a[0].ty == Ty::Date ? "ORA_DATE_TO_CHAR" : "ORA_TO_CHAR", list), Ty::Text);
        return out;
    }
    if (name == QLatin1String("TO_NUMBER")) {
        if (n > 1)
            throw UnsupportedSql(QStringLiteral("TO_NUMBER with a format"));
        needArgs(1, 1);
        Typed a = value(*e.args[0], argCtx);
        if (a.ty == Ty::Date)
            oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"));
        return typed(fn("ORA_NUM", {a.sql}), Ty::Number);
    }
    if (name == QLatin1String("TO_DATE")) {
        if (n == 3)
            throw UnsupportedSql(QStringLiteral("TO_DATE with NLS parameters"));
        needArgs(1, 2);
        std::vector<Typed> a = values(e, argCtx);
        if (n == 1) {
            Typed t = a[0];
            toDate(t);
            return t;
        }
        if (e.args[1]->kind == Expr::Kind::String) {
            QString error;
            if (!format::isDateFormat(e.args[1]->text, &error))
                oraError(error);
        }
        return typed(fn("ORA_TO_DATE", {textArg(a[0]), textArg(a[1])}), Ty::Date);
    }
    if (name == QLatin1String("ROUND") || name == QLatin1String("TRUNC")) {
        needArgs(1, 2);
        std::vector<Typed> a = values(e, argCtx);
        if (a[0].ty == Ty::Date) {
            if (name == QLatin1String("ROUND") || n == 2)
                throw UnsupportedSql(name + QStringLiteral(" of a date with a format"));
            return typed(fn("ORA_TRUNC_DATE", {a[0].sql}), Ty::Date);
        }
        QStringList list;
        for (Typed& t : a) {
            toNumber(t);
            list << t.sql;
        }
        return typed(fn(name == QLatin1String("ROUND") ? "ORA_ROUND" : "ORA_TRUNC", list),
                     Ty::Number);
    }
    if (name == QLatin1String("ABS") || name == QLatin1String("FLOOR") ||
        name == QLatin1String("CEIL") || name == QLatin1String("SIGN") ||
        name == QLatin1String("MOD")) {
        const bool two = name == QLatin1String("MOD");
        needArgs(two ? 2 : 1, two ? 2 : 1);
        std::vector<Typed> a = values(e, argCtx);
        QStringList list;
        for (Typed& t : a) {
            toNumber(t);
            list << t.sql;
        }
        const QByteArray f = "ORA_" + name.toLatin1();
        return typed(fn(f.constData(), list), Ty::Number);
    }
    *known = false;
    return {};
}

// ---------------------------------------------------------------- statements

void Emitter::coerceForColumn(Typed& t, const ColumnType& type, const QString& label) {
    if (t.ty == Ty::Null)
        return;
    switch (type.kind) {
    case ColumnType::Kind::Number:
        toNumber(t);
        break;
    case ColumnType::Kind::Date:
        toDate(t);
        break;
    case ColumnType::Kind::Text:
        t.sql = QStringLiteral("ORA_VARCHAR(") + textArg(t) + QStringLiteral(", ") +
                QString::number(type.length) + QStringLiteral(", ") + quoteText(label) +
                QLatin1Char(')');
        t.ty = Ty::Text;
        break;
    case ColumnType::Kind::Blob:
        if (t.ty == Ty::Number || t.ty == Ty::Date)
            oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected BLOB got ") +
                     QLatin1String(typeName(t.ty)));
        break;
    }
}

Translation Emitter::statement(const Statement& s) {
    Translation out;
    switch (s.kind) {
    case Statement::Kind::Select: {
        out.kind = StatementKind::Query;
        const QueryOut q = query(*s.query, nullptr, nullptr);
        out.sql = q.sql;
        for (const OutCol& c : q.cols)
            out.resultTypes.push_back(c.full ? c.full : plainType(c.ty));
        break;
    }
    case Statement::Kind::Insert: {
        out.kind = StatementKind::Dml;
        const QString qn = tableName(s.target);
        const QStringList all = cat_.columns(qn);
        const QStringList cols = s.columns.isEmpty() ? all : s.columns;
        std::vector<Coercion> coerce;
        QStringList quoted;
        for (int k = 0; k < cols.size(); ++k) {
            if (!all.contains(cols[k]))
                oraError(invalidIdentifier({cols[k]}));
            if (cols.indexOf(cols[k]) != k)
                oraError(QStringLiteral("ORA-00957: duplicate column name"));
            ColumnType type;
            if (const auto ct = cat_.columnType(qn, cols[k]))
                type = *ct;
            QStringList label;
            for (const QString& part : s.target.name + QStringList{cols[k]})
                label << QLatin1Char('"') + part + QLatin1Char('"');
            const QString text = label.join(QLatin1Char('.'));
            coerce.push_back([this, type, text](Typed& t) { coerceForColumn(t, type, text); });
            quoted << quoteIdent(cols[k]);
        }
        out.sql = QStringLiteral("INSERT INTO ") + quoteIdent(sqliteName(qn)) +
                  QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + QStringLiteral(") ");
        if (s.query) {
            const QueryOut q = query(*s.query, nullptr, &coerce);
            if (q.cols.size() > size_t(cols.size()))
                oraError(QStringLiteral("ORA-00913: too many values"));
            if (q.cols.size() < size_t(cols.size()))
                oraError(QStringLiteral("ORA-00947: not enough values"));
            out.sql += q.sql;
        } else {
            if (s.values.size() > size_t(cols.size()))
                oraError(QStringLiteral("ORA-00913: too many values"));
            if (s.values.size() < size_t(cols.size()))
                oraError(QStringLiteral("ORA-00947: not enough values"));
            const Scope none;
            QStringList list;
            for (size_t k = 0; k < s.values.size(); ++k) {
                Typed v = value(*s.values[k], Ctx{&none, false, false, false});
                coerce[k](v);
                list << v.sql;
            }
            out.sql +=
                QStringLiteral("VALUES (") + list.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        break;
    }
    case Statement::Kind::Delete:
    case Statement::Kind::Update: {
        out.kind = StatementKind::Dml;
        const QString qn = tableName(s.target);
        Scope scope;
        Source src;
        for (const QString& c : cat_.columns(qn)) {
            const auto ct = cat_.columnType(qn, c);
            src.cols.push_back({c, ct ? tyOf(ct->kind) : Ty::Unknown, ct});
        }
        // SQLite takes no alias here: columns are qualified with the table itself.
        src.sqlAlias = sqliteName(qn);
        aliases_.insert(src.sqlAlias.toUpper());
        src.name = s.target.alias.isEmpty() ? s.target.name.last() : s.target.alias;
        if (s.target.alias.isEmpty() && s.target.name.size() == 2)
            src.qualified = s.target.name;
        scope.sources.push_back(src);
        const Ctx ctx{&scope, false, false, false};
        QString sql;
        if (s.kind == Statement::Kind::Delete) {
            sql = QStringLiteral("DELETE FROM ") + quoteIdent(src.sqlAlias);
        } else {
            QStringList sets;
            for (int k = 0; k < s.columns.size(); ++k) {
                const QString& col = s.columns[k];
                if (!cat_.columns(qn).contains(col))
                    oraError(invalidIdentifier({col}));
                if (s.columns.indexOf(col) != k)
                    oraError(QStringLiteral("ORA-00957: duplicate column name"));
                Typed v = value(*s.values[size_t(k)], ctx);
                ColumnType type;
                if (const auto ct = cat_.columnType(qn, col))
                    type = *ct;
                QStringList label;
                for (const QString& part : s.target.name + QStringList{col})
                    label << QLatin1Char('"') + part + QLatin1Char('"');
                coerceForColumn(v, type, label.join(QLatin1Char('.')));
                sets << quoteIdent(col) + QStringLiteral(" = ") + v.sql;
            }
            sql = QStringLiteral("UPDATE ") + quoteIdent(src.sqlAlias) + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", "));
        }
        if (s.where)
            sql += QStringLiteral(" WHERE ") + condition(*s.where, ctx).sql;
        out.sql = sql;
        break;
    }
    case Statement::Kind::Call: {
        out.kind = StatementKind::Call;
        const QString name = s.callee.join(QLatin1Char('.'));
        if (!cat_.function(name))
            oraError(QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier '") +
                     name + QStringLiteral("' must be declared"));
        const Scope none;
        QStringList list;
        for (const auto& a : s.args)
            list << value(*a, Ctx{&none, false, false, false}).sql;
        out.sql = QStringLiteral("SELECT ") + quoteIdent(sqliteName(name)) + QLatin1Char('(') +
                  list.join(QStringLiteral(", ")) + QLatin1Char(')');
        break;
    }
    case Statement::Kind::SetRole:
        out.kind = StatementKind::SetRole;
        out.roleName = s.roleName;
        out.rolePassword = s.rolePassword;
        break;
    }
    out.params = params_;
    return out;
}

} // namespace

Translation emitStatement(const ast::Statement& statement, const Catalog& catalog) {
    Emitter e(catalog);
    return e.statement(statement);
}

} // namespace plantdb::dialect
