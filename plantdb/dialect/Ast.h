#pragma once

// Syntax tree of the server's statements, as the parser reads them. Names are canonical:
// unquoted identifiers upper case, quoted ones exactly as written.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace plantdb::dialect::ast {

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

struct Over {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
};

struct Expr {
    enum class Kind {
        Null,
        String,   // text: content (never empty: '' is read as Null)
        Number,   // text: literal
        Date,     // DATE 'yyyy-mm-dd'; text: the literal's content
        Param,    // text: upper-case name
        Column,   // parts: identifier chain (may turn out to be a function without arguments)
        Call,     // parts: function name chain; args; star; distinct; over
        Unary,    // text: "-", "+" or "NOT"; args[0]
        Binary,   // text: operator ("+", "-", "*", "/", "||", "=", "<>", "<", "<=", ">",
                  // ">=", "AND", "OR"); args[0], args[1]
        IsNull,   // args[0]; negated for IS NOT NULL
        InList,   // args[0] IN (args[1..]); negated
        InQuery,  // args[0] IN (query); negated
        Exists,   // query; negated
        Between,  // args[0] BETWEEN args[1] AND args[2]; negated
        Like,     // args[0] LIKE args[1] [ESCAPE args[2]]; negated
        Case,     // hasOperand: args[0] is the operand; then WHEN/THEN pairs; hasElse: last
        Subquery, // scalar sub-query
    };
    Kind kind = Kind::Null;
    QString text;
    QStringList parts;
    std::vector<bool> partQuoted;
    std::vector<ExprPtr> args;
    std::unique_ptr<Query> query;
    std::unique_ptr<Over> over;
    bool negated = false;
    bool star = false;      // COUNT(*)
    bool distinct = false;  // COUNT(DISTINCT x)
    bool outerJoin = false; // column marked with (+)
    bool hasOperand = false;
    bool hasElse = false;
    bool parenthesized = false;
    int pos = 0;
};

struct SelectItem {
    ExprPtr expr; // null for * and t.*
    bool star = false;
    QStringList starQualifier; // t.* → {"T"}; * → {}
    QString alias;             // canonical; empty when none
    QString heading;           // the server's name for an unaliased expression
    int pos = 0;
};

struct TableRef {
    QStringList name; // canonical parts, e.g. {"ZERIM_PEC","LOTE_ABATE"}
    std::unique_ptr<Query> subquery;
    QString alias; // canonical; empty when none
    int pos = 0;
};

struct SelectCore {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct Query {
    std::vector<SelectCore> cores;
    std::vector<QString> setOps; // between cores: "UNION ALL", "UNION", "INTERSECT", "MINUS"
    std::vector<OrderItem> orderBy;
};

struct Statement {
    enum class Kind { Select, Insert, Delete, Update, Call, SetRole } kind = Kind::Select;
    std::unique_ptr<Query> query; // Select; Insert ... SELECT
    TableRef target;              // Insert, Delete, Update
    QStringList columns;          // Insert, Update (canonical)
    std::vector<ExprPtr> values;  // Insert VALUES; Update SET values
    ExprPtr where;                // Delete, Update
    QStringList callee;           // Call
    std::vector<ExprPtr> args;    // Call
    QString roleName;             // SetRole
    QString rolePassword;
};

} // namespace plantdb::dialect::ast
