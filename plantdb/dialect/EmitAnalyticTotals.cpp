// Whole-partition analytic aggregates of a DISTINCT select, such as the openings' count of
// half carcasses per chamber. SQLite computes a window by sorting every joined row, with
// every selected value, before DISTINCT keeps a handful: on a big day that sort was most
// of the statement. When each analytic value is the total of its whole partition (its
// ORDER BY, if any, names only partition keys, so every row of the partition is a peer of
// every other), the value depends on the partition key alone. The select is then written
// as DISTINCT over the columns its list reads and the partition keys, joined to a grouped
// second pass over the same FROM and WHERE that totals each partition; the list is
// computed from those rows and the totals, and DISTINCT applies once more. The list's
// functions thus run once per distinct row, not once per joined row: they are the
// server's deterministic functions, and each stored column holds one storage class for
// equal values, so DISTINCT over the columns keeps every distinct result. The rows keep
// the order in which the join meets them, as the window's sort kept it within a partition.

#include "plantdb/dialect/EmitterInternal.h"

namespace plantdb::dialect::detail {

namespace {

bool isTotalAggregate(const Expr& call) {
    return call.parts.size() == 1 && !call.partQuoted.front() && !call.distinct &&
           isAggregateName(call.parts.front());
}

// An item that holds an analytic function is computed after DISTINCT, where only the
// totals are at hand: outside its analytic functions it may hold constants, parameters and
// operators, no column and no sub-query.
bool readsOnlyTotals(const Expr& e, std::vector<const Expr*>& windows) {
    if (e.kind == Expr::Kind::Call && e.over) {
        windows.push_back(&e);
        return true;
    }
    switch (e.kind) {
    case Expr::Kind::Column:
    case Expr::Kind::Subquery:
    case Expr::Kind::Exists:
    case Expr::Kind::InQuery:
        return false;
    default:
        break;
    }
    for (const auto& a : e.args)
        if (a && !readsOnlyTotals(*a, windows))
            return false;
    return true;
}

} // namespace

bool Emitter::totalsFromGroupedPass(const SelectCore& c, const Scope* outer,
                                    const std::vector<OrderItem>* orderBy, const CoreState& st) {
    // A correlated select could not hand its outer row to the second pass, and a derived
    // table would be computed twice.
    if (!c.distinct || outer || !c.groupBy.empty() || c.having)
        return false;
    for (const TableRef& ref : c.from)
        if (ref.subquery)
            return false;
    if (orderBy)
        for (const OrderItem& o : *orderBy)
            if (containsWindow(*o.expr))
                return false;
    std::vector<const Expr*> windows;
    for (const SelectItem& it : c.items) {
        if (!it.expr)
            continue;
        if (containsAggregate(*it.expr))
            return false;
        if (containsWindow(*it.expr) && !readsOnlyTotals(*it.expr, windows))
            return false;
    }
    if (windows.empty())
        return false;
    // Keys compared as written for SQLite; a statement in error keeps the usual path, which
    // reports it.
    const Ctx keyCtx{&st.scope, false, false, false};
    try {
        for (const Expr* w : windows) {
            if (!isTotalAggregate(*w))
                return false;
            for (const auto& a : w->args)
                if (a && containsWindow(*a))
                    return false;
            QStringList keys;
            for (const auto& p : w->over->partitionBy)
                keys << value(*p, keyCtx).sql;
            for (const OrderItem& o : w->over->orderBy)
                if (!keys.contains(value(*o.expr, keyCtx).sql))
                    return false;
        }
    } catch (const db::Error&) {
        return false;
    }
    return true;
}

QString Emitter::liftColumn(const QString& sql) {
    qsizetype index = lifting_->columns.indexOf(sql);
    if (index < 0) {
        lifting_->columns << sql;
        index = lifting_->columns.size() - 1;
    }
    return lifting_->alias + QLatin1Char('.') + quoteIdent(QStringLiteral("~r%1").arg(index + 1));
}

Typed Emitter::partitionTotal(const Typed& aggregate, const QStringList& partition) {
    std::vector<PartitionTotals>& totals = lifting_->totals;
    auto it = std::find_if(totals.begin(), totals.end(),
                           [&](const PartitionTotals& t) { return t.keys == partition; });
    if (it == totals.end()) {
        totals.push_back({quoteIdent(uniqueAlias(QStringLiteral("~g"))), partition, {}});
        it = totals.end() - 1;
    }
    qsizetype index = it->values.indexOf(aggregate.sql);
    if (index < 0) {
        it->values << aggregate.sql;
        index = it->values.size() - 1;
    }
    Typed t = aggregate;
    t.sql = it->alias + QLatin1Char('.') + quoteIdent(QStringLiteral("~v%1").arg(index + 1));
    return t;
}

QString Emitter::distinctWithTotals(const CoreState& st, const QString& tail) {
    const DistinctRows& rows = *st.rows;
    QStringList inner;
    for (qsizetype k = 0; k < rows.columns.size(); ++k)
        inner << rows.columns[k] + QStringLiteral(" AS ") +
                     quoteIdent(QStringLiteral("~r%1").arg(k + 1));
    QString joins;
    for (size_t g = 0; g < rows.totals.size(); ++g) {
        const PartitionTotals& pass = rows.totals[g];
        QStringList grouped;
        QStringList on;
        for (qsizetype j = 0; j < pass.keys.size(); ++j) {
            const QString key = quoteIdent(QStringLiteral("~k%1_%2").arg(g + 1).arg(j + 1));
            inner << pass.keys[j] + QStringLiteral(" AS ") + key;
            grouped << pass.keys[j] + QStringLiteral(" AS ") + key;
            // A partition holds the rows whose keys are all NULL alike.
            on << rows.alias + QLatin1Char('.') + key + QStringLiteral(" IS ") + pass.alias +
                      QLatin1Char('.') + key;
        }
        for (qsizetype v = 0; v < pass.values.size(); ++v)
            grouped << pass.values[v] + QStringLiteral(" AS ") +
                           quoteIdent(QStringLiteral("~v%1").arg(v + 1));
        QString sql = QStringLiteral("SELECT ") + grouped.join(QStringLiteral(", ")) + tail;
        if (!pass.keys.isEmpty())
            sql += QStringLiteral(" GROUP BY ") + pass.keys.join(QStringLiteral(", "));
        // LEFT JOIN keeps the DISTINCT rows as the outer loop, in their order; every key
        // they carry has its group, the two passes reading the same rows.
        joins += QStringLiteral(" LEFT JOIN (") + sql + QStringLiteral(") AS ") + pass.alias +
                 QStringLiteral(" ON ") +
                 (on.isEmpty() ? QStringLiteral("1") : on.join(QStringLiteral(" AND ")));
    }
    if (inner.isEmpty())
        inner << QStringLiteral("1 AS \"~r\"");
    QStringList list;
    for (const CoreState::Item& it : st.items)
        list << it.t.sql + QStringLiteral(" AS ") + quoteIdent(it.name);
    return QStringLiteral("SELECT DISTINCT ") + list.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (SELECT DISTINCT ") + inner.join(QStringLiteral(", ")) + tail +
           QStringLiteral(") AS ") + rows.alias + joins;
}

} // namespace plantdb::dialect::detail
