// SELECT blocks and set operations: FROM items, (+) outer joins, the select list, filters and
// grouping, ORDER BY, assembled into one SQLite SELECT.

#include "plantdb/dialect/EmitterInternal.h"

#include <algorithm>

namespace plantdb::dialect::detail {

// Turns a parsed query into one SQLite SELECT plus a description of its columns and order. A
// single block goes straight to core, while several are emitted separately and joined with set
// operators. Inside core the steps share a CoreState and must run in order: sources, outer-join
// plan, FROM text, select list, filters and grouping, ORDER BY, and assembly. Expressions are
// matched by their rendered SQL text, both for GROUP BY and for DISTINCT with ORDER BY. The set
// aliases_ keeps table aliases unique across nested selects, and lifting_ tells the expression
// code to read columns from a select's DISTINCT rows.
QString Emitter::uniqueAlias(const QString& base) {
    // A source without an alias still needs a name in the SQL, so a fixed base stands in for it.
    const QString b = base.isEmpty() ? QStringLiteral("~d") : base;
    QString candidate = b;
    // A second T becomes T~2 and a third T~3. The comparison is made in upper case because SQLite
    // ignores case in names, even quoted ones.
    for (int n = 2; aliases_.contains(candidate.toUpper()); ++n)
        candidate = b + QLatin1Char('~') + QString::number(n);
    aliases_.insert(candidate.toUpper());
    return candidate;
}

QString Emitter::tableName(const TableRef& ref) const {
    const QString qn = ref.name.join(QLatin1Char('.'));
    // Names of more than two parts are rejected without asking the catalog.
    if (ref.name.size() > 2 || !cat_.hasTable(qn))
        oraError(QStringLiteral("ORA-00942: table or view does not exist"));
    return qn;
}

// A source carries two names: name is what column references in the statement use, and sqlAlias is
// the unique one written into the SQL.
Source Emitter::tableSource(const TableRef& ref) {
    Source src;
    if (ref.subquery) {
        // The inline view gets no outer scope, so it cannot refer to tables of the select around
        // it. Its order is kept in the source for inlineViewOrder.
        const QueryOut q = query(*ref.subquery, nullptr, nullptr, true);
        src.sqlFrom = QLatin1Char('(') + q.sql + QLatin1Char(')');
        src.cols = q.cols;
        src.order = q.order;
        src.name = ref.alias;
        src.sqlAlias = uniqueAlias(ref.alias);
        return src;
    }
    // The one-row substitute is used just when the catalog has no DUAL of its own.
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
            // A column without a type in the catalog is kept with type Unknown instead of being
            // refused.
            src.cols.push_back({c, ct ? tyOf(ct->kind) : Ty::Unknown, ct});
        }
        src.sqlFrom = quoteIdent(sqliteName(qn));
    }
    src.name = ref.alias.isEmpty() ? ref.name.last() : ref.alias;
    // S.T without an alias can be referred to as T.C or S.T.C. Once it has the alias X, only X.C
    // finds it, because the qualified name stays empty.
    if (ref.alias.isEmpty() && ref.name.size() == 2)
        src.qualified = ref.name;
    src.sqlAlias = uniqueAlias(src.name);
    return src;
}

// ---------------------------------------------------------------- queries

QueryOut Emitter::query(const Query& q, const Scope* outer, const std::vector<Coercion>* coerce,
                        bool derived) {
    // A single block handles its own ORDER BY and may sort by expressions it does not select.
    // Blocks of a set operation get a null list, which differs from an empty one: it means that no
    // order may be written, since SQLite accepts ORDER BY only after the last block.
    if (q.cores.size() == 1)
        return core(q.cores.front(), outer, &q.orderBy, coerce, derived);
    std::vector<QueryOut> parts;
    for (const SelectCore& c : q.cores)
        parts.push_back(core(c, outer, nullptr, coerce, false));
    QueryOut out;
    out.cols = parts.front().cols;
    // The counts are checked first because the loop below uses the first block's column numbers to
    // index all the blocks.
    for (size_t k = 1; k < parts.size(); ++k) {
        if (parts[k].cols.size() != out.cols.size())
            oraError(QStringLiteral("ORA-01789: query block has incorrect number of result "
                                    "columns"));
    }
    // The first block gives the names, and the types are merged across blocks. NULL with Number
    // gives Number, Number with Text raises ORA-01790, and equal types with different details fall
    // back to the plain type.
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
        // Operator k - 1 stands between blocks k - 1 and k. SQLite writes MINUS as EXCEPT, and it
        // applies the operators from left to right.
        const QString op =
            q.setOps[k - 1] == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : q.setOps[k - 1];
        out.sql += QLatin1Char(' ') + op + QLatin1Char(' ') + parts[k].sql;
    }
    if (!q.orderBy.empty()) {
        QStringList terms;
        for (const OrderItem& o : q.orderBy) {
            // Zero means not found. An expression that is neither a number nor a simple column
            // name keeps it and ends in ORA-01785.
            int position = 0;
            const Expr& e = *o.expr;
            if (e.kind == Expr::Kind::Number) {
                position = e.text.toInt();
            } else if (e.kind == Expr::Kind::Column && e.parts.size() == 1) {
                // The search stops at the first column with the name, so a repeated name sorts by
                // its leftmost column.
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
            // Positions count from 1 in the SQL text but from 0 in the order handed to the caller.
            out.order.push_back({position - 1, o.nulls, o.descending});
        }
        out.sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    return out;
}

// Returns the index of the source a column belongs to, or -1 when this select has none, which may
// mean a reference to an enclosing select. Two matching sources are an error.
int Emitter::sourceIndexOf(const Expr& column, const Scope& scope) const {
    const QStringList& p = column.parts;
    int found = -1;
    for (int s = 0; s < int(scope.sources.size()); ++s) {
        const Source& src = scope.sources[size_t(s)];
        bool hit = false;
        // A bare name is looked up among the visible columns. With a qualifier only the source is
        // matched; whether it has such a column is not tested here.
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
    // Columns with a mark go into marked and the others into refs, both as source indexes. The
    // sets grow over the whole predicate, so the caller must pass fresh ones for each.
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
            // A column of an enclosing select is left out, since it puts no condition on the join
            // order here.
            refs.insert(idx);
        }
        return;
    }
    // Once below an OR or IN, all deeper operands inherit the ban on marks.
    const bool orOrIn = (e.kind == Expr::Kind::Binary && e.text == QLatin1String("OR")) ||
                        e.kind == Expr::Kind::InList || e.kind == Expr::Kind::InQuery;
    for (const auto& a : e.args)
        if (a)
            scanMarks(*a, scope, marked, refs, forbidden || orOrIn);
}

QueryOut Emitter::core(const SelectCore& c, const Scope* outer,
                       const std::vector<OrderItem>* orderBy, const std::vector<Coercion>* coerce,
                       bool derived) {
    // The scope lives in this local state, and contexts and the DISTINCT rows point to it, so it
    // must stay in place until assemble has finished.
    CoreState st;
    st.derived = derived;
    st.scope.parent = outer;
    // The order of the FROM list fixes the source indexes used throughout the join planning.
    for (const TableRef& ref : c.from)
        st.scope.sources.push_back(tableSource(ref));
    // The plan must come first: it splits the WHERE predicates into ON and filter conditions,
    // which fromClause and filterAndGrouping then read.
    const std::vector<int> joinOrder = planOuterJoins(c, st);
    st.from = fromClause(st.scope, joinOrder);
    if (totalsFromGroupedPass(c, outer, orderBy, st)) {
        st.rows.emplace();
        st.rows->alias = quoteIdent(uniqueAlias(QStringLiteral("~w")));
        st.rows->scope = &st.scope;
    }
    // The select list and ORDER BY of such a select read the DISTINCT rows; its WHERE reads
    // the FROM list. A select without such rows leaves an enclosing select's in place: its
    // correlated references to that select read them too.
    struct Lifting {
        DistinctRows*& slot;
        DistinctRows* const previous;
        Lifting(DistinctRows*& s, CoreState& st) : slot(s), previous(s) {
            if (st.rows)
                slot = &*st.rows;
        }
        // Restoring in the destructor also covers an error thrown while the list is being emitted.
        ~Lifting() { slot = previous; }
    };
    {
        const Lifting lifting(lifting_, st);
        selectList(c, st, coerce);
    }
    filterAndGrouping(c, st);
    {
        const Lifting lifting(lifting_, st);
        orderByClause(c, orderBy, st);
    }
    // This comes after the select list because it needs to know whether a window function was
    // found there.
    inlineViewOrder(c, orderBy, st);
    return assemble(c, st);
}

// Returns the source indexes in the order they must be joined. It also marks the optional sources,
// gives them their ON predicates and collects the remaining conditions in whereConds.
std::vector<int> Emitter::planOuterJoins(const SelectCore& c, CoreState& st) const {
    Scope& scope = st.scope;
    // (+) predicates become the ON clause of the table they mark.
    std::vector<const Expr*> conjuncts;
    if (c.where)
        flattenAnd(*c.where, conjuncts);
    for (const Expr* x : conjuncts) {
        std::set<int> marked;
        std::set<int> refs;
        scanMarks(*x, scope, marked, refs, false);
        if (marked.empty()) {
            st.whereConds.push_back(x);
            continue;
        }
        if (marked.size() > 1)
            oraError(QStringLiteral("ORA-01468: a predicate may reference only one "
                                    "outer-joined table"));
        const int b = *marked.begin();
        // A predicate may also name its marked table without a mark. Kept as a dependency, the
        // table would wait for itself and could not be placed.
        refs.erase(b);
        Source& src = scope.sources[size_t(b)];
        src.optional = true;
        src.on.push_back(x);
        src.deps.insert(refs.begin(), refs.end());
    }
    std::vector<int> order;
    std::set<int> placed;
    // Tables without marks go first, in FROM order, so that the joined text begins with a plain
    // table.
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
                // The leading table has nothing to its left to be joined to, so its predicates
                // move to the WHERE conditions.
                st.whereConds.insert(st.whereConds.end(), src.on.begin(), src.on.end());
                src.on.clear();
                order.push_back(s);
                placed.insert(s);
                break;
            }
        }
    }
    // Each pass places the tables whose dependencies are already placed. For a.id = b.id(+) AND
    // b.k = c.k(+), a is placed at the start, b depends on a and c on b, giving a, b, c. A pass
    // that places nothing ends the loop, so a cycle cannot run forever.
    for (bool progress = true; progress;) {
        progress = false;
        for (int s = 0; s < int(scope.sources.size()); ++s) {
            const Source& src = scope.sources[size_t(s)];
            if (placed.count(s) || !src.optional)
                continue;
            // std::includes needs sorted ranges, which std::set provides.
            if (std::includes(placed.begin(), placed.end(), src.deps.begin(), src.deps.end())) {
                order.push_back(s);
                placed.insert(s);
                progress = true;
            }
        }
    }
    // Tables left over depend on each other, as in a.x = b.x(+) AND b.y = a.y(+), where neither
    // can lead.
    if (order.size() != scope.sources.size())
        oraError(QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));
    return order;
}

// Relies on the planned order: a plain table comes first, and an ON clause names just its own
// table and tables already to its left.
QString Emitter::fromClause(const Scope& scope, const std::vector<int>& order) {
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
        // The list cannot be empty, because a source becomes optional only together with a
        // predicate.
        for (const Expr* x : src.on)
            on << condition(*x, whereCtx).sql;
        from += QStringLiteral(" LEFT JOIN ") + item + QStringLiteral(" ON ") +
                on.join(QStringLiteral(" AND "));
    }
    return from;
}

void Emitter::selectList(const SelectCore& c, CoreState& st, const std::vector<Coercion>* coerce) {
    std::vector<CoreState::Item>& items = st.items;
    // Select items may hold aggregates and window functions, but no (+) marks.
    const Ctx itemCtx{&st.scope, true, true, false};
    auto addSourceColumns = [&](const Source& src) {
        for (const OutCol& col : src.cols) {
            // Hidden columns are sort keys carried up from an inline view; a star must not show
            // them.
            if (col.hidden)
                continue;
            Typed t;
            t.sql = quoteIdent(src.sqlAlias) + QLatin1Char('.') + quoteIdent(col.name);
            t.ty = col.ty;
            t.full = col.full;
            t.columnName = col.name;
            t.localColumn = true;
            if (lifting_)
                t.sql = liftColumn(t.sql);
            // The last flag marks a star column. It has no expression of its own, so
            // filterAndGrouping checks it by its SQL text.
            items.push_back({t, col.name, false, true});
        }
    };
    for (const SelectItem& it : c.items) {
        if (it.star && it.starQualifier.isEmpty()) {
            for (const Source& src : st.scope.sources)
                addSourceColumns(src);
            continue;
        }
        if (it.star) {
            // The qualifier must fit exactly one source: none is an invalid identifier, two are
            // ambiguous.
            const Source* hit = nullptr;
            for (const Source& src : st.scope.sources) {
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
        // A bare condition is no value in the server's SQL, although SQLite would return 0 or 1
        // for it.
        if (t.pred)
            oraError(QStringLiteral("ORA-00923: FROM keyword not found where expected"));
        st.hasWindow = st.hasWindow || containsWindow(*it.expr);
        QString name = it.alias;
        // An alias wins, then the name of a plain column. An expression or a column in parentheses
        // takes the heading stored with the item.
        if (name.isEmpty())
            name = (!t.columnName.isEmpty() && !it.expr->parenthesized) ? t.columnName : it.heading;
        items.push_back({t, name});
    }
    if (coerce) {
        // Coercions go by position, and the loop stops at the end of the shorter list.
        for (size_t k = 0; k < coerce->size() && k < items.size(); ++k)
            (*coerce)[k](items[k].t);
    }
    // Taken before sort keys can add hidden items, because an ORDER BY number may refer to the
    // visible ones alone.
    st.visible = items.size();
}

void Emitter::filterAndGrouping(const SelectCore& c, CoreState& st) {
    const Ctx whereCtx{&st.scope, false, false, true};
    // Predicates used in ON clauses are no longer in this list.
    for (const Expr* x : st.whereConds)
        st.where << condition(*x, whereCtx).sql;
    // Neither aggregates nor window functions are allowed in GROUP BY. The rendered texts are kept
    // because the checks below compare against them.
    const Ctx groupCtx{&st.scope, false, false, false};
    for (const auto& g : c.groupBy)
        st.groupBy << value(*g, groupCtx).sql;
    if (c.having)
        st.having = condition(*c.having, Ctx{&st.scope, true, false, false}).sql;

    // A grouped select may show only grouped expressions and aggregates; SQLite would show
    // a value of any row of the group instead.
    st.grouped = !c.groupBy.empty() || (c.having && containsAggregate(*c.having));
    // SELECT COUNT(*) without GROUP BY is a grouped select too, with all rows as its one group.
    for (const SelectItem& it : c.items)
        st.grouped = st.grouped || (it.expr && containsAggregate(*it.expr));
    if (!st.grouped)
        return;
    const QString message = notGroupedMessage(c);
    // Star columns are checked here by text; the written expressions are checked one by one in the
    // loop that follows.
    for (const CoreState::Item& it : st.items)
        if (it.fromStar && !st.groupBy.contains(it.t.sql))
            oraError(message);
    for (const SelectItem& it : c.items)
        if (it.expr && !groupedOk(*it.expr, st))
            oraError(message);
    if (c.having && !groupedOk(*c.having, st))
        oraError(message);
}

QString Emitter::notGroupedMessage(const SelectCore& c) {
    return c.groupBy.empty() ? QStringLiteral("ORA-00937: not a single-group group function")
                             : QStringLiteral("ORA-00979: not a GROUP BY expression");
}

// Tells whether an expression has one value per group. It accepts constants, aggregates and
// anything whose SQL equals a GROUP BY item, and otherwise descends into the operands.
bool Emitter::groupedOk(const Expr& e, const CoreState& st) {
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
        // Just the left operand is checked; the subquery is not looked into, like the other
        // subqueries above.
        return groupedOk(*e.args[0], st);
    case Expr::Kind::Call:
        // Inside a plain aggregate ungrouped columns are fine, so its argument is not examined.
        if (!e.over && e.parts.size() == 1 && containsAggregate(e) &&
            isAggregateName(e.parts.front()))
            return true;
        // Window functions are computed after grouping, so their arguments, partition keys and
        // sort keys must themselves be grouped.
        if (e.over) {
            for (const auto& a : e.args)
                if (!groupedOk(*a, st))
                    return false;
            for (const auto& p : e.over->partitionBy)
                if (!groupedOk(*p, st))
                    return false;
            for (const OrderItem& o : e.over->orderBy)
                if (!groupedOk(*o.expr, st))
                    return false;
            return true;
        }
        break;
    default:
        break;
    }
    // The whole expression is tried before its parts: with GROUP BY a + b, the item a + b is
    // accepted although neither a nor b would be.
    const Typed t = expr(e, Ctx{&st.scope, true, true, false});
    if (st.groupBy.contains(t.sql))
        return true;
    // An ungrouped column passes only if it comes from an enclosing select, where it is constant
    // for this one.
    if (e.kind == Expr::Kind::Column)
        return !t.localColumn;
    // With GROUP BY a, the item a + COUNT(*) passes because both operands do.
    for (const auto& a : e.args)
        if (a && !groupedOk(*a, st))
            return false;
    return true;
}

void Emitter::orderByClause(const SelectCore& c, const std::vector<OrderItem>* orderBy,
                            CoreState& st) {
    // The list is null for a block of a set operation, whose order is written by query.
    if (!orderBy)
        return;
    std::vector<CoreState::Item>& items = st.items;
    for (const OrderItem& o : *orderBy) {
        const Expr& e = *o.expr;
        // Zero means that the item is not, or not yet, matched to a select item.
        int position = 0;
        if (e.kind == Expr::Kind::Number) {
            position = e.text.toInt();
            if (position < 1 || position > int(st.visible))
                oraError(QStringLiteral("ORA-01785: ORDER BY item must be the number of a "
                                        "SELECT-list expression"));
        } else if (e.kind == Expr::Kind::Column && e.parts.size() == 1 && !e.outerJoin) {
            int matches = 0;
            // An output name that matches once wins over a FROM column of the same name, so an
            // alias can be sorted by.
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
                // If the name is a FROM column, the position stays 0 and the item is handled as an
                // expression below.
                if (sourceIndexOf(e, st.scope) < 0)
                    oraError(QStringLiteral("ORA-00960: ambiguous column naming in select "
                                            "list"));
            }
        }
        if (!position) {
            const Typed t = value(e, Ctx{&st.scope, true, true, false});
            if (st.grouped && !groupedOk(e, st))
                oraError(notGroupedMessage(c));
            // DISTINCT merges rows, so a value outside the select list is no longer defined for
            // sorting. An expression with the same text as a select item is written as that item's
            // position.
            if (c.distinct) {
                for (size_t k = 0; k < items.size() && !position; ++k)
                    if (items[k].t.sql == t.sql)
                        position = int(k) + 1;
                if (!position)
                    oraError(QStringLiteral("ORA-01791: not a SELECTed expression"));
            } else {
                // The key is sorted by its own text here and also given to hiddenKey, since it has
                // no position among the visible items.
                st.orderTerms << orderTerm(t.sql, o.descending, o.nulls);
                st.hiddenKey(t, o.descending, o.nulls);
                continue;
            }
        }
        st.orderTerms << orderTerm(QString::number(position), o.descending, o.nulls);
        st.orderKeys.push_back({position - 1, o.nulls, o.descending});
    }
}

void Emitter::inlineViewOrder(const SelectCore& c, const std::vector<OrderItem>* orderBy,
                              CoreState& st) {
    // The server hands on the rows of an ordered inline view in its order when the outer
    // select only filters them (the search dialog's wrapping of a picker); SQLite promises
    // nothing there, so the order is written out.
    bool hasAggregate = false;
    for (const SelectItem& it : c.items)
        hasAggregate = hasAggregate || (it.expr && containsAggregate(*it.expr));
    const Scope& scope = st.scope;
    // The order is copied only for a single source without grouping, DISTINCT, aggregates or
    // window functions. A null list stops it as well: a block of a set operation must not carry an
    // ORDER BY.
    if (!(orderBy && orderBy->empty() && scope.sources.size() == 1 &&
          !scope.sources.front().order.empty() && c.groupBy.empty() && !c.having && !c.distinct &&
          !st.hasWindow && !hasAggregate))
        return;
    const Source& src = scope.sources.front();
    QSet<QString> names;
    for (const OutCol& col : src.cols) {
        // With two columns of the same name, ignoring case, a reference by name would not be
        // clear, so no order is written.
        if (names.contains(col.name.toUpper()))
            return;
        names.insert(col.name.toUpper());
    }
    for (const OrderKey& key : src.order) {
        // Keys index the view's full column list, hidden columns included, so a sort by an
        // unselected expression can be repeated here.
        const OutCol& col = src.cols[size_t(key.column)];
        Typed t;
        t.sql = quoteIdent(src.sqlAlias) + QLatin1Char('.') + quoteIdent(col.name);
        t.ty = col.ty;
        t.full = col.full;
        st.orderTerms << orderTerm(t.sql, key.descending, key.nulls);
        // The key is recorded for this select as well, so that the order can be carried through
        // further nested views.
        st.hiddenKey(t, key.descending, key.nulls);
    }
}

QueryOut Emitter::assemble(const SelectCore& c, const CoreState& st) {
    // All forms of the statement below share this tail, so the filters and groups are the same
    // whichever is chosen.
    QString tail = QStringLiteral(" FROM ") + st.from;
    if (!st.where.isEmpty())
        tail += QStringLiteral(" WHERE ") + st.where.join(QStringLiteral(" AND "));
    if (!st.groupBy.isEmpty())
        tail += QStringLiteral(" GROUP BY ") + st.groupBy.join(QStringLiteral(", "));
    if (!st.having.isEmpty())
        tail += QStringLiteral(" HAVING ") + st.having;

    QueryOut out;
    QStringList list;
    if (st.rows) {
        out.sql = distinctWithTotals(st, tail);
    } else if (c.distinct && st.hasWindow) {
        // The server computes analytic functions before DISTINCT removes rows: the rows are
        // numbered and counted in an inner select, DISTINCT applies outside it.
        QStringList outerList;
        for (size_t k = 0; k < st.items.size(); ++k) {
            // The inner columns are numbered ~c1, ~c2 and so on because the item names may repeat,
            // which would make the outer references ambiguous. The real names are put back
            // outside.
            const QString inner = quoteIdent(QStringLiteral("~c") + QString::number(k + 1));
            list << st.items[k].t.sql + QStringLiteral(" AS ") + inner;
            outerList << inner + QStringLiteral(" AS ") + quoteIdent(st.items[k].name);
        }
        out.sql = QStringLiteral("SELECT DISTINCT ") + outerList.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM (SELECT ") + list.join(QStringLiteral(", ")) + tail +
                  QStringLiteral(") AS ") + quoteIdent(uniqueAlias(QStringLiteral("~w")));
    } else {
        for (const CoreState::Item& it : st.items)
            list << it.t.sql + QStringLiteral(" AS ") + quoteIdent(it.name);
        out.sql = QStringLiteral("SELECT ") +
                  (c.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                  list.join(QStringLiteral(", ")) + tail;
    }
    // With DISTINCT the terms are plain positions, so they still fit when the select has been
    // wrapped in an outer one.
    if (!st.orderTerms.isEmpty())
        out.sql += QStringLiteral(" ORDER BY ") + st.orderTerms.join(QStringLiteral(", "));
    // Hidden items are reported with their flag, so that key positions stay valid for an enclosing
    // select while name lookups and stars skip them.
    for (const CoreState::Item& it : st.items)
        out.cols.push_back(
            {it.name, it.t.ty, it.t.full ? it.t.full : plainType(it.t.ty), it.hidden});
    out.order = st.orderKeys;
    return out;
}

} // namespace plantdb::dialect::detail
