// Expressions: literals, columns resolved through the scopes, operators, CASE and
// sub-queries.

#include "plantdb/dialect/EmitterInternal.h"
#include "plantdb/dialect/OracleFormat.h"

namespace plantdb::dialect::detail {

// Renders an operand that must yield a value. expr() marks conditions with pred, and SQLite would
// take one as a plain 0 or 1, so "SELECT a = 1" is refused here as the server refuses it. As
// operands pass through here, a condition's outcome is seen only by AND, OR, NOT, a CASE's WHEN or
// an enclosing clause; indexedInQuery() relies on that when it lets NULL stand for FALSE.
Typed Emitter::value(const Expr& e, const Ctx& ctx) {
    Typed t = expr(e, ctx);
    if (t.pred)
        oraError(QStringLiteral("ORA-00936: missing expression"));
    return t;
}

// The counterpart of value(): a bare value such as "WHERE a" is an error, though SQLite would test
// it for being nonzero.
Typed Emitter::condition(const Expr& e, const Ctx& ctx) {
    Typed t = expr(e, ctx);
    if (!t.pred)
        oraError(QStringLiteral("ORA-00920: invalid relational operator"));
    return t;
}

// Renders the arguments in order, so callers may rely on positions: for IN, BETWEEN and LIKE the
// tested value is at index 0. Every argument pointer must be set.
std::vector<Typed> Emitter::values(const Expr& e, const Ctx& ctx) {
    std::vector<Typed> out;
    for (const auto& a : e.args)
        out.push_back(value(*a, ctx));
    return out;
}

// Dispatches on the node's kind. Operators and predicates mostly come back in parentheses, so a
// caller can join the pieces without weighing SQLite's precedence against the server's.
Typed Emitter::expr(const Expr& e, const Ctx& ctx) {
    switch (e.kind) {
    case Expr::Kind::Null:
        return typed(QStringLiteral("NULL"), Ty::Null);
    case Expr::Kind::String: {
        Typed t = typed(quoteText(e.text), Ty::Text);
        // Relies on typed() having filled full for Ty::Text. The length counts QString's UTF-16
        // units, so a character outside the basic plane counts as two.
        t.full->length = int(e.text.size());
        return t;
    }
    case Expr::Kind::Number:
        return typed(normalizeNumber(e.text), Ty::Number);
    case Expr::Kind::Date: {
        // Takes year, month and day in that order, blanks around the whole allowed. Padding is not
        // required: '2024-2-5' parses as 2024, 2, 5 and is then written in the canonical form.
        // '2024-02' has two parts and '-5-1-1' four, so both are errors.
        const QStringList p = e.text.trimmed().split(QLatin1Char('-'));
        format::DateTime d;
        bool ok = p.size() == 3;
        if (ok) {
            bool a = false, b = false, c = false;
            d.year = p[0].toInt(&a);
            d.month = p[1].toInt(&b);
            d.day = p[2].toInt(&c);
            // The && chain calls isValid() only when all three parts were read as integers.
            ok = a && b && c && format::isValid(d);
        }
        if (!ok)
            oraError(QStringLiteral("ORA-01861: literal does not match format string"));
        return typed(quoteText(format::canonical(d)), Ty::Date);
    }
    case Expr::Kind::Param:
        // The name can come here more than once, from a parameter used twice or from a sub-query
        // that inQuery() renders twice. The type stays Unknown until an operator or function
        // around it decides on a conversion.
        addParam(e.text);
        return typed(QLatin1Char(':') + e.text, Ty::Unknown);
    case Expr::Kind::Column:
        return column(e, ctx);
    case Expr::Kind::Call:
        return call(e, ctx);
    case Expr::Kind::Unary: {
        if (e.text == QLatin1String("NOT")) {
            Ctx under = ctx;
            // Tells indexedInQuery() below that NULL and FALSE no longer filter alike: NOT FALSE
            // keeps a row, NOT NULL drops it. The flag is not cleared by a second NOT, which at
            // worst forgoes the faster form.
            under.negated = true;
            return predicate(QStringLiteral("(NOT ") + condition(*e.args[0], under).sql +
                             QLatin1Char(')'));
        }
        Typed a = value(*e.args[0], ctx);
        toNumber(a);
        // The parentheses matter for nested signs: - -5 becomes (-(-5)), where bare text would
        // give --5, the start of an SQL comment.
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
        // The group points into all, so all must not grow from here on. The tested value is in the
        // group along with the list, and the conversion thus covers both sides; the list proper
        // starts at index 1.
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
        // Only the existence of rows counts, so no coercion is passed for the columns. Handing
        // over ctx.scope lets the sub-query read columns of the enclosing select.
        const QueryOut q = query(*e.query, ctx.scope, nullptr);
        return predicate(
            (e.negated ? QStringLiteral("(NOT EXISTS (") : QStringLiteral("(EXISTS (")) + q.sql +
            QStringLiteral("))"));
    }
    case Expr::Kind::Between: {
        std::vector<Typed> all = values(e, ctx);
        // All three are coerced as one group, so that both bounds are compared with the tested
        // value under the same type.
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
        // The server's LIKE goes through a function because SQLite's own ignores the case of ASCII
        // letters by default. The negation wraps the call, so a NULL outcome stays NULL.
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
        // The sub-query becomes a derived table so that its rows can be counted. The alias is
        // unique because such sub-queries may nest.
        const QString alias = quoteIdent(uniqueAlias(QStringLiteral("~s")));
        const QString col = alias + QLatin1Char('.') + quoteIdent(q.cols.front().name);
        // An aggregate without GROUP BY gives exactly one row, so no rows yield NULL, as on the
        // server, and a single row yields its own value through max(). Rows are counted, not
        // distinct values: 7 and 7 is an error too.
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

// Resolves a name from the innermost scope outwards, and the first scope with a match wins, so an
// inner column hides an outer one. Only when no scope has it do USER, SYSDATE and then a catalog
// function written without parentheses get their turn; a real column named USER therefore comes
// first.
Typed Emitter::column(const Expr& e, const Ctx& ctx) {
    if (e.outerJoin && !ctx.outerMarks)
        oraError(QStringLiteral("ORA-30563: outer join operator (+) is not allowed here"));
    const QStringList& p = e.parts;
    for (const Scope* s = ctx.scope; s; s = s->parent) {
        const Source* hitSrc = nullptr;
        int hitCol = -1;
        int matches = 0;
        if (p.size() == 1) {
            // The search goes on after a hit, since the same name in two sources must be reported
            // as ambiguous. Hidden columns neither match nor count.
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
                // A.C is looked up by the source's name in the select, S.T.C by its qualified name
                // of two parts.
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
                // Once a source of that name is found, a missing column is an error here and outer
                // scopes are not tried. If no source has the name, the search moves on to the
                // parent scope.
                if (!matches)
                    oraError(invalidIdentifier(p));
            }
        }
        if (matches > 1)
            oraError(QStringLiteral("ORA-00918: column ambiguously defined"));
        if (matches == 1) {
            const OutCol& col = hitSrc->cols[size_t(hitCol)];
            Typed t;
            // Lookup goes by the name in the statement, but the SQL must use sqlAlias, the name
            // the source bears in the emitted text.
            t.sql = quoteIdent(hitSrc->sqlAlias) + QLatin1Char('.') + quoteIdent(col.name);
            t.ty = col.ty;
            t.full = col.full;
            t.columnName = col.name;
            t.localColumn = s == ctx.scope;
            // While a DISTINCT select with totals is emitted, its columns are read from the inner
            // rows: the first one lifted becomes "~r1" of that derived table. The test is on the
            // scope where the column was found, not on ctx.scope, so a column that a nested
            // sub-query reads from this select is lifted as well.
            if (lifting_ && s == lifting_->scope)
                t.sql = liftColumn(t.sql);
            return t;
        }
    }
    // What follows are not columns of a table, so a (+) mark on them has no meaning.
    if (e.outerJoin)
        oraError(invalidIdentifier(p));
    // A quoted "USER" is an ordinary identifier and must not turn into the pseudo-column.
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

// Expects arguments already rendered and converted; it only joins their text. The result's type is
// the one the caller passes in, not one derived from the arguments.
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

// Each group of operators has its own operand rule: AND and OR take conditions, comparisons coerce
// both sides together, || takes text, and the rest is arithmetic on dates and numbers.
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
        // A chain such as a || b || c becomes one call with three arguments instead of nested
        // calls.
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
        // Must come before the next test, which would take the right-hand date for a number of
        // days.
        if (a.ty == Ty::Date && b.ty == Ty::Date && op == QLatin1String("-"))
            return typed(QStringLiteral("ORA_DATE_DIFF(") + a.sql + QStringLiteral(", ") + b.sql +
                             QLatin1Char(')'),
                         Ty::Number);
        // Whatever stands beside a date here counts as days, including a parameter of unknown
        // type: SYSDATE - :n passes -(:n) to ORA_DATE_ADD. The parentheses keep a signed operand
        // from forming "--".
        if (a.ty == Ty::Date) {
            toNumber(b);
            const QString days =
                op == QLatin1String("-") ? QStringLiteral("-(") + b.sql + QLatin1Char(')') : b.sql;
            return typed(QStringLiteral("ORA_DATE_ADD(") + a.sql + QStringLiteral(", ") + days +
                             QLatin1Char(')'),
                         Ty::Date);
        }
        // ORA_DATE_ADD takes the date first, so 1 + d is emitted with its operands swapped. A
        // number minus a date is not handled here and falls through to plain arithmetic.
        if (b.ty == Ty::Date && op == QLatin1String("+")) {
            toNumber(a);
            return typed(QStringLiteral("ORA_DATE_ADD(") + b.sql + QStringLiteral(", ") + a.sql +
                             QLatin1Char(')'),
                         Ty::Date);
        }
    }
    toNumber(a);
    toNumber(b);
    // SQLite's own / truncates between integers, 7 / 2 giving 3, where the server gives 3.5.
    if (op == QLatin1String("/"))
        return typed(QStringLiteral("ORA_DIV(") + a.sql + QStringLiteral(", ") + b.sql +
                         QLatin1Char(')'),
                     Ty::Number);
    return typed(QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql +
                     QLatin1Char(')'),
                 Ty::Number);
}

// "x IN (SELECT c FROM t WHERE k = n)" where a NULL and a FALSE outcome filter alike (not
// under a NOT), over a table with an index on k and c, is asked as
// "(n, x) IN (SELECT k, c FROM t)": SQLite then looks x up in that index instead of first
// gathering every c of the list into a temporary index, which for the legend's list of
// every staged half carcass costs more than the rest of the statement, once per chamber.
// The two give the same TRUE rows; they differ only where a row of t has a null k, which
// makes the second NULL where the first is FALSE.
std::optional<Typed> Emitter::indexedInQuery(const Expr& e, const Ctx& ctx, Typed& lhs) {
    const Query& q = *e.query;
    // NOT IN, like a NOT further up, would turn the FALSE into a kept row but not the NULL, so the
    // two forms would differ.
    if (e.negated || ctx.negated || q.cores.size() != 1 || !q.orderBy.empty())
        return std::nullopt;
    const SelectCore& c = q.cores.front();
    if (c.distinct || !c.groupBy.empty() || c.having || c.from.size() != 1 || c.items.size() != 1 ||
        !c.where)
        return std::nullopt;
    const TableRef& table = c.from.front();
    const SelectItem& item = c.items.front();
    const Expr& where = *c.where;
    if (table.subquery || table.name.size() > 2 || item.star || !item.expr ||
        item.expr->kind != Expr::Kind::Column || where.kind != Expr::Kind::Binary ||
        where.text != QLatin1String("="))
        return std::nullopt;
    const Expr* key = where.args[0].get();
    const Expr* literal = where.args[1].get();
    // Accepts "5 = k" as well as "k = 5". With a number on both sides the key is still no column
    // after the swap, and the next test refuses it.
    if (key->kind == Expr::Kind::Number)
        std::swap(key, literal);
    if (key->kind != Expr::Kind::Column || literal->kind != Expr::Kind::Number || key->outerJoin ||
        item.expr->outerJoin)
        return std::nullopt;
    const QString qualified = table.name.join(QLatin1Char('.'));
    if (!cat_.hasTable(qualified))
        return std::nullopt;
    const QStringList columns = cat_.columns(qualified);
    // As in SQL, an alias replaces the table's name: after FROM T A, a column written T.K is not
    // recognised and the usual path handles it.
    const QString name = table.alias.isEmpty() ? table.name.last() : table.alias;
    // The table's own column, named alone or through the table.
    const auto own = [&](const Expr& column) -> QString {
        const QStringList& parts = column.parts;
        if (parts.size() == 1 && columns.contains(parts[0]))
            return parts[0];
        if (parts.size() == 2 && parts[0] == name && columns.contains(parts[1]))
            return parts[1];
        return {};
    };
    // An empty name means the column is not this table's, for instance one of an outer select;
    // such a list depends on more than k and c.
    const QString keyName = own(*key);
    const QString valueName = own(*item.expr);
    if (keyName.isEmpty() || valueName.isEmpty() || keyName == valueName)
        return std::nullopt;
    const auto keyType = cat_.columnType(qualified, keyName);
    const auto valueType = cat_.columnType(qualified, valueName);
    // The key must be stored as a number, so that it meets the literal with no conversion that
    // would keep the index from being used.
    if (!keyType || keyType->kind != ColumnType::Kind::Number || !valueType ||
        valueType->kind == ColumnType::Kind::Blob ||
        !cat_.hasIndexOn(qualified, {keyName, valueName}))
        return std::nullopt;
    // The list's column is compared as it is stored: only the value asked about converts.
    const Ty valueTy = tyOf(valueType->kind);
    const Ty target = dominant({lhs.ty, valueTy});
    if (lhs.ty == Ty::Blob || (target != Ty::Unknown && target != valueTy))
        return std::nullopt;
    // lhs belongs to the caller and is changed only here, after the last refusal. A return of
    // nullopt must leave it as it was, because inQuery() goes on to use it.
    if (target != Ty::Unknown && lhs.ty != Ty::Null)
        convertTo(lhs, target);

    // The statement's tree is const and owns its nodes, so the new query needs copies. The outer
    // join mark is not copied; columns bearing it were refused above.
    const auto columnRef = [](const Expr& column) {
        auto copy = std::make_unique<Expr>();
        copy->kind = Expr::Kind::Column;
        copy->parts = column.parts;
        copy->partQuoted = column.partQuoted;
        copy->pos = column.pos;
        return copy;
    };
    // The WHERE is left out, its literal having moved to the left side. The select list must keep
    // the order key, value to match (literal, lhs): x IN (SELECT C FROM T WHERE K = 5) becomes (5,
    // x) IN (SELECT K, C FROM T). Going through query() resolves the names and the alias in the
    // usual way.
    Query pairs;
    SelectCore& pairsCore = pairs.cores.emplace_back();
    TableRef& from = pairsCore.from.emplace_back();
    from.name = table.name;
    from.alias = table.alias;
    from.pos = table.pos;
    pairsCore.items.emplace_back().expr = columnRef(*key);
    pairsCore.items.emplace_back().expr = columnRef(*item.expr);
    const QueryOut out = query(pairs, ctx.scope, nullptr);
    return predicate(QStringLiteral("((") + normalizeNumber(literal->text) + QStringLiteral(", ") +
                     lhs.sql + QStringLiteral(") IN (") + out.sql + QStringLiteral("))"));
}

Typed Emitter::inQuery(const Expr& e, const Ctx& ctx) {
    Typed lhs = value(*e.args[0], ctx);
    if (std::optional<Typed> indexed = indexedInQuery(e, ctx, lhs))
        return *indexed;
    // This first rendering also serves to learn the column's type; its text is used as it is
    // unless the column needs converting.
    QueryOut q = query(*e.query, ctx.scope, nullptr);
    if (q.cols.size() > 1)
        oraError(QStringLiteral("ORA-00913: too many values"));
    const Ty target = dominant({lhs.ty, q.cols.front().ty});
    // indexedInQuery() declines BLOBs, so that they reach this check and are reported.
    if (lhs.ty == Ty::Blob || q.cols.front().ty == Ty::Blob)
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected - got BLOB"));
    if (target != Ty::Unknown) {
        if (lhs.ty != Ty::Null)
            convertTo(lhs, target);
        const Ty colTy = q.cols.front().ty;
        if (colTy != target && colTy != Ty::Null) {
            // One entry for the one column. The conversion has to happen inside the sub-query's
            // own select list, hence a second rendering that replaces the first.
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

// The arguments lie flat: operand if any, then WHEN and THEN in pairs, then ELSE if any. For CASE
// x WHEN 1 THEN 'a' ELSE 'b' END there are four, k starts at 1 and end is 3, so the loop runs once
// and 'b' is left for the ELSE.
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
            // A fresh copy for each WHEN, so that a conversion made to suit one comparison does
            // not carry over to the next. A NULL operand matches no branch, not even WHEN NULL,
            // because = gives NULL.
            Typed o = operand;
            Typed w = value(*e.args[k], ctx);
            coerceGroup({&o, &w});
            whens << QLatin1Char('(') + o.sql + QStringLiteral(" = ") + w.sql + QLatin1Char(')');
        } else {
            whens << condition(*e.args[k], ctx).sql;
        }
        results.push_back(value(*e.args[k + 1], ctx));
    }
    // Added last, so that results[w] still belongs to whens[w] and back() is the ELSE.
    if (e.hasElse)
        results.push_back(value(*e.args.back(), ctx));
    Typed out;
    // THEN and ELSE values are brought to one type for the whole expression, which must happen
    // before their text is joined below.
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

} // namespace plantdb::dialect::detail
