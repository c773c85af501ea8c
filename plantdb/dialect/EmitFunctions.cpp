// Function calls: aggregates, analytic functions and the server's built-in functions, one
// table row each; the plant's own server functions go through Emitter::serverCall.

#include "plantdb/dialect/EmitterInternal.h"
#include "plantdb/dialect/OracleFormat.h"

#include <QHash>
#include <utility>

namespace plantdb::dialect::detail {

// Turns one parsed function call into SQLite text together with its result type. Emitter::call
// tries the readings of a name in a fixed order: a call with OVER, an aggregate, a ranking that
// lacks its window, a built-in from the table, and last a function the catalog knows. A built-in's
// handler gets a BuiltinCall, checks the argument count, renders and converts the arguments, and
// then writes the SQL. Aggregates share one routine for their plain and windowed forms. The member
// lifting_ is shared with the select being emitted, so call sets it aside for a partition total
// and puts it back afterwards.
Typed Emitter::aggregate(const QString& name, const Expr& e, const Ctx& argCtx) {
    auto needArgs = [&](size_t lo, size_t hi) {
        // A star is refused for any name but COUNT, so SUM(*) ends here with ORA-00909.
        if (e.args.size() < lo || e.args.size() > hi || (e.star && name != QLatin1String("COUNT")))
            oraError(QStringLiteral("ORA-00909: invalid number of arguments"));
    };
    const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
    if (name == QLatin1String("COUNT")) {
        if (e.star)
            return typed(QStringLiteral("count(*)"), Ty::Number);
        needArgs(1, 1);
        // The argument keeps its own type, since counting non-NULL values needs no conversion.
        return typed(QStringLiteral("count(") + distinct + value(*e.args[0], argCtx).sql +
                         QLatin1Char(')'),
                     Ty::Number);
    }
    if (name == QLatin1String("SUM") || name == QLatin1String("AVG")) {
        needArgs(1, 1);
        Typed a = value(*e.args[0], argCtx);
        // The conversion comes before the text is wrapped, so DISTINCT compares the converted
        // numbers and not the values as stored.
        toNumber(a);
        return typed(name.toLower() + QLatin1Char('(') + distinct + a.sql + QLatin1Char(')'),
                     Ty::Number);
    }
    if (name == QLatin1String("MIN") || name == QLatin1String("MAX")) {
        needArgs(1, 1);
        // The result starts as a copy of the argument, which is how MAX of a date stays a date
        // with the same detailed type.
        Typed a = value(*e.args[0], argCtx);
        a.sql = name.toLower() + QLatin1Char('(') + distinct + a.sql + QLatin1Char(')');
        // The result is no longer the bare column. A name left here would become the heading in
        // selectList, and a set localColumn would describe a plain column of the FROM list.
        a.columnName.clear();
        a.localColumn = false;
        return a;
    }
    // ROW_NUMBER, RANK, DENSE_RANK
    needArgs(0, 0);
    // Whatever name gets this far is written as a ranking, so the caller must have checked it
    // first.
    return typed(name.toLower() + QStringLiteral("()"), Ty::Number);
}

// The order of the tests decides what a name means. An aggregate with OVER must be caught before
// the plain aggregate test, and the star and DISTINCT checks come after the aggregates, which
// accept both.
Typed Emitter::call(const Expr& e, const Ctx& ctx) {
    const QString name = e.parts.join(QLatin1Char('.'));
    static const QSet<QString> rankings = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),
                                           QStringLiteral("DENSE_RANK")};
    // A quoted or dotted name skips the aggregates, rankings and built-ins and can resolve only
    // through the catalog.
    const bool simpleName = e.parts.size() == 1 && !e.partQuoted.front();
    if (e.over) {
        if (!simpleName || !(isAggregateName(name) || rankings.contains(name)))
            throw UnsupportedSql(QStringLiteral("analytic function ") + name);
        if (!ctx.window)
            oraError(QStringLiteral("ORA-30483: window  functions are not allowed here"));
        if (e.distinct)
            throw UnsupportedSql(QStringLiteral("DISTINCT in an analytic function"));
        Ctx argCtx = ctx;
        // Clearing the flag makes a window function nested in the arguments or the keys fail with
        // ORA-30483. The aggregates flag is kept, so RANK() OVER (ORDER BY SUM(x)) passes where
        // the context permits aggregates.
        argCtx.window = false;
        argCtx.outerMarks = false;
        // A partition total of a select with DISTINCT rows reads the FROM list, not the rows.
        const bool total = lifting_ && ctx.scope == lifting_->scope;
        // The pointer is saved because the argument and the partition keys must be rendered
        // without it. It has to be back in place before partitionTotal runs and before the rest of
        // the select is emitted.
        DistinctRows* const lifting = lifting_;
        if (total)
            lifting_ = nullptr;
        const Typed f = aggregate(name, e, argCtx);
        // Partition keys are held as rendered SQL. Later tests compare them as text, so two
        // spellings of one value count as different.
        QStringList parts;
        for (const auto& p : e.over->partitionBy)
            parts << value(*p, argCtx).sql;
        lifting_ = lifting;
        if (total)
            return partitionTotal(f, parts);
        QStringList over;
        if (!parts.isEmpty())
            over << QStringLiteral("PARTITION BY ") + parts.join(QStringLiteral(", "));
        bool wholePartition = true; // every row a peer of every other: ordered by keys alone
        if (!e.over->orderBy.empty()) {
            QStringList terms;
            for (const OrderItem& o : e.over->orderBy) {
                const QString key = value(*o.expr, argCtx).sql;
                // A sort key that is also a partition key is equal in all rows of the partition.
                // With PARTITION BY a ORDER BY a the default frame still covers the whole
                // partition; ORDER BY a, b clears the flag because b may differ.
                wholePartition = wholePartition && parts.contains(key);
                terms << orderTerm(key, o.descending, o.nulls);
            }
            over << QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
        }
        if (wholePartition && (name == QLatin1String("MIN") || name == QLatin1String("MAX")) &&
            !e.star && e.args.size() == 1) {
            // The lowest or highest value of a partition key over its partition is the key:
            // no window, and no sort of the rows for it.
            Typed key = value(*e.args[0], argCtx);
            // MIN(a) OVER (PARTITION BY a, b) becomes plain a. This holds for NULL too: a
            // partition whose key is NULL has NULL as its lowest and highest value.
            if (parts.contains(key.sql)) {
                key.columnName.clear();
                key.localColumn = false;
                return key;
            }
        }
        // The window changes the text but not the type, so the rest of the aggregate's result is
        // kept.
        Typed t = f;
        t.sql = f.sql + QStringLiteral(" OVER (") + over.join(QLatin1Char(' ')) + QLatin1Char(')');
        return t;
    }
    if (simpleName && isAggregateName(name)) {
        if (!ctx.aggregates)
            oraError(QStringLiteral("ORA-00934: group function is not allowed here"));
        // All flags are off for the argument, so SUM(SUM(x)) fails with ORA-00934 and a window
        // function inside an aggregate with ORA-30483.
        return aggregate(name, e, Ctx{ctx.scope, false, false, false});
    }
    if (simpleName && rankings.contains(name))
        oraError(QStringLiteral("ORA-30484: missing window clause (OVER) for this function"));
    if (e.star)
        oraError(QStringLiteral("ORA-00936: missing expression"));
    if (e.distinct)
        oraError(QStringLiteral("ORA-30482: DISTINCT option not allowed for this function"));
    if (simpleName) {
        bool known = false;
        // The flag tells a name missing from the table from a translated call; the returned value
        // means nothing while it is false.
        Typed t = builtin(name, e, ctx, &known);
        if (known)
            return t;
    }
    // The catalog is asked after the table, so an unquoted name found in both means the built-in.
    if (const auto fn = cat_.function(name)) {
        Ctx argCtx = ctx;
        argCtx.outerMarks = false;
        return serverCall(name, values(e, argCtx), *fn);
    }
    // An unknown single name is reported as unsupported, while a dotted one is reported as an
    // invalid identifier. The function ends on oraError, which therefore must not return.
    if (e.parts.size() == 1)
        throw UnsupportedSql(QStringLiteral("function ") + name);
    oraError(invalidIdentifier(e.parts));
}

// One call of a built-in function as its handler sees it: the arguments' context and the
// row of the function table the name chose.
struct BuiltinCall {
    // The references are borrowed from Emitter::builtin and hold for the one handler call. The
    // fields are filled by position there, so their order must match that initializer.
    Emitter& emitter;
    const QString& name;
    const Expr& e;
    Ctx argCtx;
    const char* sqlName; // the SQLite function written, where the row names one
    // Both bounds are inclusive.
    size_t minArgs;
    size_t maxArgs;

    size_t count() const { return e.args.size(); }
    // Handlers call this before they index an argument, because value(k) does not check k.
    void needArgs() const {
        if (count() < minArgs)
            oraError(QStringLiteral("ORA-00938: not enough arguments for function"));
        if (count() > maxArgs)
            oraError(QStringLiteral("ORA-00939: too many arguments for function"));
    }
    Typed value(size_t k) const { return emitter.value(*e.args[k], argCtx); }
    std::vector<Typed> values() const { return emitter.values(e, argCtx); }
};

namespace {

// The name must not be null. Handlers whose table row has no SQLite name write their own text or
// pass a literal name.
QString sqlCall(const char* f, const QStringList& args) {
    return QLatin1String(f) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The first argument sets the type and the second is converted to it. When the first is NULL or of
// unknown type, the second one's type is taken instead.
Typed nvl(const BuiltinCall& b) {
    b.needArgs();
    std::vector<Typed> a = b.values();
    Typed out;
    if (a[0].ty == Ty::Null || a[0].ty == Ty::Unknown) {
        out.ty = a[1].ty;
        out.full = a[1].full;
    } else {
        convertTo(a[1], a[0].ty);
        out.ty = a[0].ty;
        // The detailed type survives if both arguments agree on it or the second is NULL;
        // otherwise just the general type is kept.
        out.full =
            sameType(a[0].full, a[1].full) || a[1].ty == Ty::Null ? a[0].full : plainType(a[0].ty);
    }
    out.sql = sqlCall(b.sqlName, {a[0].sql, a[1].sql});
    return out;
}

Typed nvl2(const BuiltinCall& b) {
    b.needArgs();
    std::vector<Typed> a = b.values();
    // The first argument is merely tested for NULL, so it takes no part in finding the common
    // result type.
    std::vector<Typed> results{a[1], a[2]};
    Typed out;
    unifyResults(results, &out.ty, &out.full);
    out.sql = QStringLiteral("CASE WHEN ") + a[0].sql + QStringLiteral(" IS NOT NULL THEN ") +
              results[0].sql + QStringLiteral(" ELSE ") + results[1].sql + QStringLiteral(" END");
    return out;
}

Typed coalesce(const BuiltinCall& b) {
    b.needArgs();
    std::vector<Typed> a = b.values();
    Typed out;
    unifyResults(a, &out.ty, &out.full);
    // SQLite's coalesce needs at least two arguments, so a single one is returned as it is.
    if (a.size() == 1)
        return a.front();
    QStringList list;
    for (const Typed& t : a)
        list << t.sql;
    out.sql = sqlCall(b.sqlName, list);
    return out;
}

Typed nullIf(const BuiltinCall& b) {
    b.needArgs();
    std::vector<Typed> a = b.values();
    // Type and detail are read before coerceGroup, which may change both arguments for the
    // comparison; the result is declared with the first argument's own type.
    const Ty ty = a[0].ty;
    const auto full = a[0].full;
    coerceGroup({&a[0], &a[1]});
    Typed out = typed(sqlCall(b.sqlName, {a[0].sql, a[1].sql}), ty);
    out.full = full;
    return out;
}

// The arguments are a subject, then pairs of search value and result, then an optional default.
// They become a CASE in which the first matching pair wins.
Typed decode(const BuiltinCall& b) {
    b.needArgs();
    const size_t n = b.count();
    Typed subject = b.value(0);
    Typed firstSearch = b.value(1);
    // The server compares in the type of the first search value.
    Ty target = firstSearch.ty;
    if (target == Ty::Null || target == Ty::Unknown)
        target = subject.ty;
    if (target == Ty::Unknown || target == Ty::Null)
        target = Ty::Unknown;
    QStringList whens;
    std::vector<Typed> results;
    size_t k = 1;
    // With six arguments the pairs start at 1 and 3, and k stops at 5, which is the default. With
    // five, k also stops at 5 and no default is left. The minimum of three arguments guarantees
    // one pair, so results is not empty below.
    for (; k + 1 < n; k += 2) {
        Typed s = k == 1 ? firstSearch : b.value(k);
        // The subject is copied for each pair because convertTo may rewrite it, and a second
        // conversion must not be stacked on the first.
        Typed subj = subject;
        if (s.ty == Ty::Blob || subj.ty == Ty::Blob)
            oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected - got BLOB"));
        // Without a known target type both sides are compared as rendered. A literal NULL is left
        // unconverted.
        if (target != Ty::Unknown) {
            if (subj.ty != Ty::Null)
                convertTo(subj, target);
            if (s.ty != Ty::Null)
                convertTo(s, target);
        }
        // NULL matches NULL here, unlike '='.
        whens << QLatin1Char('(') + subj.sql + QStringLiteral(" IS ") + s.sql + QLatin1Char(')');
        results.push_back(b.value(k + 1));
    }
    const bool hasDefault = k < n;
    if (hasDefault)
        results.push_back(b.value(k));
    // The result takes the first result's type (text when that one is NULL).
    Ty resultTy = results.front().ty;
    if (resultTy == Ty::Null)
        resultTy = Ty::Text;
    Typed out;
    out.ty = resultTy == Ty::Unknown ? Ty::Unknown : resultTy;
    for (Typed& r : results) {
        if (r.ty == Ty::Null || r.ty == resultTy || resultTy == Ty::Unknown)
            continue;
        // A number is refused where a date is expected; the other mismatches are converted to the
        // first result's type.
        if (resultTy == Ty::Date && r.ty == Ty::Number)
            oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got "
                                    "NUMBER"));
        convertTo(r, resultTy);
    }
    out.full = plainType(out.ty);
    // The detailed type is kept when all results that are not NULL share the first one's. If the
    // first is NULL, the plain text type stands.
    bool allSame = true;
    for (const Typed& r : results)
        allSame = allSame && (r.ty == Ty::Null || sameType(r.full, results.front().full));
    if (allSame && results.front().full && results.front().ty == out.ty)
        out.full = results.front().full;
    QString sql = QStringLiteral("CASE");
    // Entry w of whens belongs to entry w of results. The default is the one extra entry at the
    // end, so it must be pushed last.
    for (int w = 0; w < whens.size(); ++w)
        sql +=
            QStringLiteral(" WHEN ") + whens[w] + QStringLiteral(" THEN ") + results[size_t(w)].sql;
    if (hasDefault)
        sql += QStringLiteral(" ELSE ") + results.back().sql;
    out.sql = sql + QStringLiteral(" END");
    return out;
}

// Every argument a text.
Typed textFunction(const BuiltinCall& b) {
    b.needArgs();
    const std::vector<Typed> a = b.values();
    QStringList list;
    // Arguments are passed on in the number given, so the SQLite function must accept all counts
    // its row permits: one or two for LTRIM, two or three for REPLACE.
    for (const Typed& t : a)
        list << textArg(t);
    return typed(sqlCall(b.sqlName, list), Ty::Text);
}

// SUBSTR, LPAD and RPAD: a text, a number, then a number (SUBSTR) or a text (the pads).
Typed substrOrPad(const BuiltinCall& b) {
    b.needArgs();
    std::vector<Typed> a = b.values();
    QStringList list{textArg(a[0])};
    Typed n1 = a[1];
    toNumber(n1);
    list << n1.sql;
    if (a.size() > 2) {
        // The third argument is a length for SUBSTR but the fill text for the pads, so the name
        // has to decide its conversion.
        if (b.name == QLatin1String("SUBSTR")) {
            Typed n2 = a[2];
            toNumber(n2);
            list << n2.sql;
        } else {
            list << textArg(a[2]);
        }
    }
    return typed(sqlCall(b.sqlName, list), Ty::Text);
}

Typed length(const BuiltinCall& b) {
    b.needArgs();
    return typed(sqlCall(b.sqlName, {textArg(b.value(0))}), Ty::Number);
}

Typed instr(const BuiltinCall& b) {
    b.needArgs();
    std::vector<Typed> a = b.values();
    QStringList list{textArg(a[0]), textArg(a[1])};
    // Arguments from the third on are optional and numeric.
    for (size_t k = 2; k < a.size(); ++k) {
        toNumber(a[k]);
        list << a[k].sql;
    }
    return typed(sqlCall(b.sqlName, list), Ty::Number);
}

Typed toChar(const BuiltinCall& b) {
    const size_t n = b.count();
    // This test stands before needArgs, which would report the third argument as one too many
    // although the server accepts it.
    if (n == 3)
        throw UnsupportedSql(QStringLiteral("TO_CHAR with NLS parameters"));
    b.needArgs();
    std::vector<Typed> a = b.values();
    if (a[0].ty == Ty::Blob)
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected CHAR got BLOB"));
    // A mask can be checked here only if it is a literal; any other mask expression goes into the
    // SQL unchecked.
    if (n == 2 && b.e.args[1]->kind == Expr::Kind::String) {
        QString error;
        const QString& mask = b.e.args[1]->text;
        if (a[0].ty == Ty::Date) {
            if (!format::isDateFormat(mask, &error))
                oraError(error);
        } else if (a[0].ty == Ty::Number && !format::parseNumberMask(mask, &error)) {
            // The parser reports two kinds of failure: text starting with ORA- is the server's own
            // error, anything else is a mask not supported here.
            if (error.startsWith(QLatin1String("ORA-")))
                oraError(error);
            throw UnsupportedSql(QStringLiteral("TO_CHAR ") + error);
        }
    }
    QStringList list{a[0].sql};
    if (n == 2)
        list << textArg(a[1]);
    // SQLite has no date type, so the value cannot tell the function what it is; the choice must
    // be made here from the emitter's type.
    return typed(sqlCall(a[0].ty == Ty::Date ? "ORA_DATE_TO_CHAR" : "ORA_TO_CHAR", list), Ty::Text);
}

Typed toNumberCall(const BuiltinCall& b) {
    // Tested ahead of needArgs, so that a format is reported as unsupported and not as too many
    // arguments.
    if (b.count() > 1)
        throw UnsupportedSql(QStringLiteral("TO_NUMBER with a format"));
    b.needArgs();
    Typed a = b.value(0);
    if (a.ty == Ty::Date)
        oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"));
    return typed(sqlCall(b.sqlName, {a.sql}), Ty::Number);
}

Typed toDateCall(const BuiltinCall& b) {
    const size_t n = b.count();
    if (n == 3)
        throw UnsupportedSql(QStringLiteral("TO_DATE with NLS parameters"));
    b.needArgs();
    std::vector<Typed> a = b.values();
    // Without a mask the shared date conversion is used, and no ORA_TO_DATE call is written here.
    if (n == 1) {
        Typed t = a[0];
        toDate(t);
        return t;
    }
    if (b.e.args[1]->kind == Expr::Kind::String) {
        QString error;
        if (!format::isDateFormat(b.e.args[1]->text, &error))
            oraError(error);
    }
    return typed(sqlCall(b.sqlName, {textArg(a[0]), textArg(a[1])}), Ty::Date);
}

// The vector is taken by value because toNumber changes its entries.
Typed numbersCall(const char* sqlName, std::vector<Typed> a) {
    QStringList list;
    for (Typed& t : a) {
        toNumber(t);
        list << t.sql;
    }
    return typed(sqlCall(sqlName, list), Ty::Number);
}

// Every argument a number.
Typed numberFunction(const BuiltinCall& b) {
    b.needArgs();
    return numbersCall(b.sqlName, b.values());
}

// ROUND and TRUNC of a number, or TRUNC of a date to its day.
Typed roundOrTrunc(const BuiltinCall& b) {
    b.needArgs();
    std::vector<Typed> a = b.values();
    if (a[0].ty == Ty::Date) {
        // Of the date forms, TRUNC with one argument alone is translated. ROUND of a date is
        // refused with or without a format.
        if (b.name == QLatin1String("ROUND") || b.count() == 2)
            throw UnsupportedSql(b.name + QStringLiteral(" of a date with a format"));
        return typed(sqlCall("ORA_TRUNC_DATE", {a[0].sql}), Ty::Date);
    }
    return numbersCall(b.sqlName, std::move(a));
}

// One entry of the function table. A null sqlName marks a handler that does not read it, and the
// argument bounds are inclusive.
struct BuiltinRow {
    Typed (*handler)(const BuiltinCall&);
    const char* sqlName;
    size_t minArgs;
    size_t maxArgs;
};

// The table is built once, on first use. The lookup is case-sensitive and the keys are upper case,
// so names must arrive in upper case.
const QHash<QString, BuiltinRow>& builtinTable() {
    static const QHash<QString, BuiltinRow> table = {
        {QStringLiteral("NVL"), {nvl, "coalesce", 2, 2}},
        {QStringLiteral("NVL2"), {nvl2, nullptr, 3, 3}},
        {QStringLiteral("COALESCE"), {coalesce, "coalesce", 1, 1000}},
        {QStringLiteral("NULLIF"), {nullIf, "nullif", 2, 2}},
        {QStringLiteral("DECODE"), {decode, nullptr, 3, 255}},
        {QStringLiteral("UPPER"), {textFunction, "ORA_UPPER", 1, 1}},
        {QStringLiteral("LOWER"), {textFunction, "ORA_LOWER", 1, 1}},
        {QStringLiteral("TRIM"), {textFunction, "ORA_TRIM", 1, 1}},
        {QStringLiteral("LTRIM"), {textFunction, "ORA_LTRIM", 1, 2}},
        {QStringLiteral("RTRIM"), {textFunction, "ORA_RTRIM", 1, 2}},
        {QStringLiteral("REPLACE"), {textFunction, "ORA_REPLACE", 2, 3}},
        {QStringLiteral("SUBSTR"), {substrOrPad, "ORA_SUBSTR", 2, 3}},
        {QStringLiteral("LPAD"), {substrOrPad, "ORA_LPAD", 2, 3}},
        {QStringLiteral("RPAD"), {substrOrPad, "ORA_RPAD", 2, 3}},
        {QStringLiteral("LENGTH"), {length, "ORA_LENGTH", 1, 1}},
        {QStringLiteral("INSTR"), {instr, "ORA_INSTR", 2, 4}},
        {QStringLiteral("TO_CHAR"), {toChar, nullptr, 1, 2}},
        {QStringLiteral("TO_NUMBER"), {toNumberCall, "ORA_NUM", 1, 1}},
        {QStringLiteral("TO_DATE"), {toDateCall, "ORA_TO_DATE", 1, 2}},
        {QStringLiteral("ROUND"), {roundOrTrunc, "ORA_ROUND", 1, 2}},
        {QStringLiteral("TRUNC"), {roundOrTrunc, "ORA_TRUNC", 1, 2}},
        {QStringLiteral("ABS"), {numberFunction, "ORA_ABS", 1, 1}},
        {QStringLiteral("FLOOR"), {numberFunction, "ORA_FLOOR", 1, 1}},
        {QStringLiteral("CEIL"), {numberFunction, "ORA_CEIL", 1, 1}},
        {QStringLiteral("SIGN"), {numberFunction, "ORA_SIGN", 1, 1}},
        {QStringLiteral("MOD"), {numberFunction, "ORA_MOD", 2, 2}},
    };
    return table;
}

} // namespace

Typed Emitter::builtin(const QString& name, const Expr& e, const Ctx& ctx, bool* known) {
    // The flag is set before the handler runs. For an unknown name the caller gets an empty result
    // to ignore.
    const auto row = builtinTable().constFind(name);
    *known = row != builtinTable().constEnd();
    if (!*known)
        return {};
    Ctx argCtx = ctx;
    // Marks are switched off for the arguments of all built-ins here, so the handlers need not do
    // it.
    argCtx.outerMarks = false;
    const BuiltinCall call{*this, name, e, argCtx, row->sqlName, row->minArgs, row->maxArgs};
    return row->handler(call);
}

} // namespace plantdb::dialect::detail
