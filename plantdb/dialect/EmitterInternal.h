#pragma once

// Internal to the statement emitter: the shapes its parts hand each other, the helpers they
// share and the emitter class itself. Emitter.h stays the only header the rest of the
// dialect sees. The code is spread by what it writes: EmitTypes.cpp (server types, implicit
// conversions, quoting), EmitQuery.cpp (SELECT blocks), EmitExpressions.cpp,
// EmitFunctions.cpp (aggregates, analytic and built-in functions), EmitAnalyticTotals.cpp
// (partition totals of DISTINCT selects) and Emitter.cpp (statements).

#include "plantdb/dialect/Ast.h"
#include "plantdb/dialect/Translator.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace plantdb::dialect::detail {

using namespace ast;

// What is known of an emitted value's server type.
enum class Ty { Unknown, Null, Number, Date, Text, Blob };

// An emitted expression with what is known of its server type.
struct Typed {
    QString sql;
    Ty ty = Ty::Unknown;
    std::optional<ColumnType> full;
    bool pred = false;        // a condition, not a value
    bool localColumn = false; // a column of the query's own FROM list (not an outer one)
    QString columnName;       // set for a plain column reference: the server names the column so
};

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
    // Under a NOT: a condition's NULL and FALSE outcomes no longer filter alike.
    bool negated = false;
};

using Coercion = std::function<void(Typed&)>;

struct QueryOut {
    QString sql;
    std::vector<OutCol> cols;
    std::vector<OrderKey> order;
};

// ---------------------------------------------------------------- types and quoting

Ty tyOf(ColumnType::Kind k);
std::optional<ColumnType> plainType(Ty t);
const char* typeName(Ty t);
bool sameType(const std::optional<ColumnType>& a, const std::optional<ColumnType>& b);
Typed typed(QString sql, Ty ty);
Typed predicate(QString sql);

QString quoteIdent(QString s);
QString quoteText(QString s);
[[noreturn]] void oraError(const QString& message);
QString invalidIdentifier(const QStringList& parts);
QString normalizeNumber(QString text);
QString orderTerm(const QString& sql, bool descending, OrderItem::Nulls nulls);

void flattenAnd(const Expr& e, std::vector<const Expr*>& out);
void flattenConcat(const Expr& e, std::vector<const Expr*>& out);
bool containsWindow(const Expr& e);
// COUNT, SUM, AVG, MIN and MAX: the functions that aggregate a group or, with OVER, a window.
bool isAggregateName(const QString& name);
bool containsAggregate(const Expr& e);
bool isComparison(const QString& op);

// ---------------------------------------------------------------- conversions

void toNumber(Typed& t);
void toDate(Typed& t);
void toText(Typed& t);
void convertTo(Typed& t, Ty target);
// Text argument of a character function: dates in the session's format, numbers as the
// server writes them (done at run time).
QString textArg(const Typed& t);
// Operands compared with one another: a DATE turns the others into dates, a NUMBER turns
// text into numbers, as the server's implicit conversions do.
void coerceGroup(const std::vector<Typed*>& group);
Ty dominant(const std::vector<Ty>& types);
// Results of CASE: one type for all of them, the first known one's.
void unifyResults(std::vector<Typed>& results, Ty* ty, std::optional<ColumnType>* full);

// Whole-partition analytic aggregates of a DISTINCT select that a grouped second pass over
// the same FROM and WHERE computes, one pass per PARTITION BY list (EmitAnalyticTotals.cpp).
struct PartitionTotals {
    QString alias;      // of the grouped pass, quoted
    QStringList keys;   // the PARTITION BY expressions
    QStringList values; // the aggregates, each the column "~v<n>" of the pass
};

// Such a select is written as DISTINCT over the columns its list reads and the partition
// keys, then the list computed from those rows and the totals.
struct DistinctRows {
    QString alias;                // of the DISTINCT rows, quoted
    const Scope* scope = nullptr; // the select's own FROM list
    QStringList columns;          // what the list reads, each the column "~r<n>" of the rows
    std::vector<PartitionTotals> totals;
};

// One SELECT block while it is written: what each step leaves for the next.
struct CoreState {
    struct Item {
        Typed t;
        QString name;
        bool hidden = false;
        bool fromStar = false;
    };

    Scope scope;
    std::vector<const Expr*> whereConds; // the conjuncts no (+) claimed
    QString from;
    std::vector<Item> items;
    size_t visible = 0; // items the select list shows; hidden order keys follow them
    bool hasWindow = false;
    QStringList where;
    QStringList groupBy;
    QString having;
    bool grouped = false;
    QStringList orderTerms;
    std::vector<OrderKey> orderKeys;
    bool derived = false;
    std::optional<DistinctRows> rows; // a DISTINCT select with partition totals

    // A derived table ordered by an expression it does not select passes the key on in a
    // hidden column, so that an outer select can keep the order.
    void hiddenKey(const Typed& t, bool descending, OrderItem::Nulls nulls) {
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
    }
};

// ---------------------------------------------------------------- the emitter

struct BuiltinCall;

class Emitter {
public:
    explicit Emitter(const Catalog& catalog) : cat_(catalog) {}

    Translation statement(const Statement& s);

private:
    friend struct BuiltinCall;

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

    // The steps of writing one SELECT block, in the order core() takes them.
    std::vector<int> planOuterJoins(const SelectCore& c, CoreState& st) const;
    QString fromClause(const Scope& scope, const std::vector<int>& order);
    void selectList(const SelectCore& c, CoreState& st, const std::vector<Coercion>* coerce);
    void filterAndGrouping(const SelectCore& c, CoreState& st);
    bool groupedOk(const Expr& e, const CoreState& st);
    static QString notGroupedMessage(const SelectCore& c);
    void orderByClause(const SelectCore& c, const std::vector<OrderItem>* orderBy, CoreState& st);
    void inlineViewOrder(const SelectCore& c, const std::vector<OrderItem>* orderBy, CoreState& st);
    QueryOut assemble(const SelectCore& c, const CoreState& st);

    // Partition totals of a DISTINCT select (EmitAnalyticTotals.cpp). While its select list
    // and ORDER BY are written, lifting_ points at the rows they read from.
    bool totalsFromGroupedPass(const SelectCore& c, const Scope* outer,
                               const std::vector<OrderItem>* orderBy, const CoreState& st);
    QString liftColumn(const QString& sql);
    Typed partitionTotal(const Typed& aggregate, const QStringList& partition);
    QString distinctWithTotals(const CoreState& st, const QString& tail);
    DistinctRows* lifting_ = nullptr;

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
    std::optional<Typed> indexedInQuery(const Expr& e, const Ctx& ctx, Typed& lhs);
    std::vector<Typed> values(const Expr& e, const Ctx& ctx);
    void coerceForColumn(Typed& t, const ColumnType& type, const QString& label);

    QString tableName(const TableRef& ref) const;
};

} // namespace plantdb::dialect::detail
