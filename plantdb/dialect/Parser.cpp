// The recursive-descent parser of the module's statements. Some 1,000 lines: one function a
// grammar rule, each calling the next by precedence; the grammar reads best whole, in one file.

#include "plantdb/dialect/Parser.h"

#include "plantdb/dialect/Lexer.h"
#include "plantdb/dialect/Translator.h"

#include <QSet>

namespace plantdb::dialect {

using namespace ast;

namespace {

// Words that end an expression or a FROM item instead of naming an alias.
const QSet<QString>& reservedWords() {
    static const QSet<QString> words = {
        QStringLiteral("ACCESS"),     QStringLiteral("ADD"),        QStringLiteral("ALL"),
        QStringLiteral("ALTER"),      QStringLiteral("AND"),        QStringLiteral("ANY"),
        QStringLiteral("AS"),         QStringLiteral("ASC"),        QStringLiteral("AUDIT"),
        QStringLiteral("BETWEEN"),    QStringLiteral("BY"),         QStringLiteral("CHAR"),
        QStringLiteral("CHECK"),      QStringLiteral("CLUSTER"),    QStringLiteral("COLUMN"),
        QStringLiteral("COMMENT"),    QStringLiteral("COMPRESS"),   QStringLiteral("CONNECT"),
        QStringLiteral("CREATE"),     QStringLiteral("CURRENT"),    QStringLiteral("DATE"),
        QStringLiteral("DECIMAL"),    QStringLiteral("DEFAULT"),    QStringLiteral("DELETE"),
        QStringLiteral("DESC"),       QStringLiteral("DISTINCT"),   QStringLiteral("DROP"),
        QStringLiteral("ELSE"),       QStringLiteral("EXCLUSIVE"),  QStringLiteral("EXISTS"),
        QStringLiteral("FILE"),       QStringLiteral("FLOAT"),      QStringLiteral("FOR"),
        QStringLiteral("FROM"),       QStringLiteral("GRANT"),      QStringLiteral("GROUP"),
        QStringLiteral("HAVING"),     QStringLiteral("IDENTIFIED"), QStringLiteral("IMMEDIATE"),
        QStringLiteral("IN"),         QStringLiteral("INCREMENT"),  QStringLiteral("INDEX"),
        QStringLiteral("INITIAL"),    QStringLiteral("INSERT"),     QStringLiteral("INTEGER"),
        QStringLiteral("INTERSECT"),  QStringLiteral("INTO"),       QStringLiteral("IS"),
        QStringLiteral("LEVEL"),      QStringLiteral("LIKE"),       QStringLiteral("LOCK"),
        QStringLiteral("LONG"),       QStringLiteral("MAXEXTENTS"), QStringLiteral("MINUS"),
        QStringLiteral("MLSLABEL"),   QStringLiteral("MODE"),       QStringLiteral("MODIFY"),
        QStringLiteral("NOAUDIT"),    QStringLiteral("NOCOMPRESS"), QStringLiteral("NOT"),
        QStringLiteral("NOWAIT"),     QStringLiteral("NULL"),       QStringLiteral("NUMBER"),
        QStringLiteral("OF"),         QStringLiteral("OFFLINE"),    QStringLiteral("ON"),
        QStringLiteral("ONLINE"),     QStringLiteral("OPTION"),     QStringLiteral("OR"),
        QStringLiteral("ORDER"),      QStringLiteral("PCTFREE"),    QStringLiteral("PRIOR"),
        QStringLiteral("PRIVILEGES"), QStringLiteral("PUBLIC"),     QStringLiteral("RAW"),
        QStringLiteral("RENAME"),     QStringLiteral("RESOURCE"),   QStringLiteral("REVOKE"),
        QStringLiteral("ROW"),        QStringLiteral("ROWID"),      QStringLiteral("ROWNUM"),
        QStringLiteral("ROWS"),       QStringLiteral("SELECT"),     QStringLiteral("SESSION"),
        QStringLiteral("SET"),        QStringLiteral("SHARE"),      QStringLiteral("SIZE"),
        QStringLiteral("SMALLINT"),   QStringLiteral("START"),      QStringLiteral("SUCCESSFUL"),
        QStringLiteral("SYNONYM"),    QStringLiteral("SYSDATE"),    QStringLiteral("TABLE"),
        QStringLiteral("THEN"),       QStringLiteral("TO"),         QStringLiteral("TRIGGER"),
        QStringLiteral("UID"),        QStringLiteral("UNION"),      QStringLiteral("UNIQUE"),
        QStringLiteral("UPDATE"),     QStringLiteral("USER"),       QStringLiteral("VALIDATE"),
        QStringLiteral("VALUES"),     QStringLiteral("VARCHAR"),    QStringLiteral("VARCHAR2"),
        QStringLiteral("VIEW"),       QStringLiteral("WHENEVER"),   QStringLiteral("WHERE"),
        QStringLiteral("WITH"),
    };
    return words;
}

// Words the server does not reserve but that end an expression or a FROM item where they
// stand, so they cannot be taken for an alias there.
const QSet<QString>& clauseWords() {
    static const QSet<QString> words = {
        QStringLiteral("JOIN"),      QStringLiteral("INNER"),  QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),     QStringLiteral("FULL"),   QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"),   QStringLiteral("OUTER"),  QStringLiteral("USING"),
        QStringLiteral("FETCH"),     QStringLiteral("OFFSET"), QStringLiteral("RETURNING"),
        QStringLiteral("MODEL"),     QStringLiteral("PIVOT"),  QStringLiteral("UNPIVOT"),
        QStringLiteral("WINDOW"),    QStringLiteral("WHEN"),   QStringLiteral("END"),
        QStringLiteral("LOG"),       QStringLiteral("ESCAPE"), QStringLiteral("KEEP"),
        QStringLiteral("OVER"),      QStringLiteral("NULLS"),  QStringLiteral("SAMPLE"),
        QStringLiteral("PARTITION"), QStringLiteral("APPLY"),  QStringLiteral("LATERAL"),
    };
    return words;
}

bool endsAlias(const QString& word) {
    return reservedWords().contains(word) || clauseWords().contains(word);
}

// Oracle's own limit for nesting (ORA-01778 at 255 levels of sub-queries). Every level of
// the recursive descent and every operator of a chain counts against it: the tree the
// emitter then walks is never deeper than this, whatever the text.
constexpr int kMaxNesting = 255;

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    Statement statement();

private:
    std::vector<Token> t_;
    size_t i_ = 0;
    int depth_ = 0;

    // Holds one level of nesting while it lives; past the limit, the statement is refused
    // instead of the stack running out.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : p_(p) { p_.deeper(); }
        ~Nesting() { --p_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& p_;
    };
    void deeper() {
        if (++depth_ > kMaxNesting) {
            --depth_;
            fail("ORA-01778: maximum subquery nesting level exceeded");
        }
    }
    // One more operator of a left-deep chain; the chain's levels are given back when the
    // chain ends.
    struct ChainDepth {
        Parser& p;
        int added = 0;
        void step() {
            p.deeper();
            ++added;
        }
        ~ChainDepth() { p.depth_ -= added; }
    };

    const Token& peek(size_t ahead = 0) const {
        const size_t k = std::min(i_ + ahead, t_.size() - 1);
        return t_[k];
    }
    const Token& next() { return t_[std::min(i_++, t_.size() - 1)]; }
    bool isWord(const char* w, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.type == TokenType::Word && t.text == QLatin1String(w);
    }
    bool isSym(const char* s, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.type == TokenType::Symbol && t.text == QLatin1String(s);
    }
    bool acceptWord(const char* w) {
        if (!isWord(w))
            return false;
        ++i_;
        return true;
    }
    bool acceptSym(const char* s) {
        if (!isSym(s))
            return false;
        ++i_;
        return true;
    }
    [[noreturn]] void fail(const char* oraMessage) const {
        throw SyntaxError(QString::fromUtf8(oraMessage));
    }
    void expectSym(const char* s) {
        if (acceptSym(s))
            return;
        if (QLatin1String(s) == QLatin1String(")"))
            fail("ORA-00907: missing right parenthesis");
        if (QLatin1String(s) == QLatin1String("("))
            fail("ORA-00906: missing left parenthesis");
        if (QLatin1String(s) == QLatin1String(","))
            fail("ORA-00917: missing comma");
        fail("ORA-00933: SQL command not properly ended");
    }
    void expectWord(const char* w, const char* oraMessage) {
        if (!acceptWord(w))
            fail(oraMessage);
    }
    bool isAliasToken() const {
        const Token& t = peek();
        if (t.type == TokenType::QuotedIdent)
            return true;
        return t.type == TokenType::Word && !endsAlias(t.text);
    }
    QString identifier(const char* oraMessage = "ORA-00904: : invalid identifier") {
        const Token& t = peek();
        if (t.type == TokenType::QuotedIdent || t.type == TokenType::Word) {
            if (t.type == TokenType::Word && reservedWords().contains(t.text))
                fail(oraMessage);
            ++i_;
            return t.text;
        }
        fail(oraMessage);
    }
    void rejectUnsupportedWord();

    std::unique_ptr<Query> query();
    SelectCore selectCore();
    SelectItem selectItem();
    TableRef tableRef();
    std::vector<OrderItem> orderItems();

    ExprPtr condition() {
        Nesting level(*this);
        return orExpr();
    }
    ExprPtr orExpr();
    ExprPtr andExpr();
    ExprPtr notExpr();
    ExprPtr predicate();
    ExprPtr additive();
    ExprPtr multiplicative();
    ExprPtr unary();
    ExprPtr primary();
    ExprPtr caseExpr(int pos);
    ExprPtr nameOrCall(int pos);
    void callArguments(Expr& call);
    std::unique_ptr<Over> overClause();
    QString headingOf(size_t from, size_t to) const;

    Statement selectStatement();
    Statement insertStatement();
    Statement deleteStatement();
    Statement updateStatement();
    Statement block();
    Statement setRole();
    void expectEnd();
};

ExprPtr makeExpr(Expr::Kind kind, int pos) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->pos = pos;
    return e;
}

ExprPtr makeBinary(const QString& op, ExprPtr a, ExprPtr b, int pos) {
    auto e = makeExpr(Expr::Kind::Binary, pos);
    e->text = op;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
}

void Parser::rejectUnsupportedWord() {
    static const char* const words[][2] = {
        {"CONNECT", "hierarchical query (CONNECT BY)"},
        {"START", "hierarchical query (START WITH)"},
        {"MODEL", "MODEL clause"},
        {"PIVOT", "PIVOT"},
        {"UNPIVOT", "UNPIVOT"},
        {"FETCH", "FETCH FIRST"},
        {"OFFSET", "OFFSET"},
        {"JOIN", "ANSI JOIN"},
        {"INNER", "ANSI JOIN"},
        {"LEFT", "ANSI JOIN"},
        {"RIGHT", "ANSI JOIN"},
        {"FULL", "ANSI JOIN"},
        {"CROSS", "ANSI JOIN"},
        {"NATURAL", "ANSI JOIN"},
        {"SAMPLE", "SAMPLE clause"},
        {"PARTITION", "partition extension clause"},
        {"RETURNING", "RETURNING clause"},
        {"LOG", "error logging clause"},
        {"FOR", "FOR UPDATE"},
        {"WINDOW", "WINDOW clause"},
    };
    for (const auto& w : words) {
        if (isWord(w[0]))
            throw UnsupportedSql(QString::fromLatin1(w[1]));
    }
}

// The server names an unaliased expression column after its text: upper case, blanks
// removed, literals as written.
QString Parser::headingOf(size_t from, size_t to) const {
    QString h;
    for (size_t k = from; k < to && k < t_.size(); ++k) {
        const Token& t = t_[k];
        h += (t.type == TokenType::Word || t.type == TokenType::Param) ? t.raw.toUpper() : t.raw;
    }
    return h;
}

void Parser::expectEnd() {
    if (peek().type == TokenType::End)
        return;
    if (isSym(";"))
        fail("ORA-00911: invalid character");
    rejectUnsupportedWord();
    fail("ORA-00933: SQL command not properly ended");
}

Statement Parser::statement() {
    const Token& first = peek();
    if (first.type == TokenType::Word) {
        if (first.text == QLatin1String("SELECT"))
            return selectStatement();
        if (first.text == QLatin1String("INSERT"))
            return insertStatement();
        if (first.text == QLatin1String("DELETE"))
            return deleteStatement();
        if (first.text == QLatin1String("UPDATE"))
            return updateStatement();
        if (first.text == QLatin1String("BEGIN"))
            return block();
        if (first.text == QLatin1String("SET"))
            return setRole();
        if (first.text == QLatin1String("WITH"))
            throw UnsupportedSql(QStringLiteral("WITH clause"));
        if (first.text == QLatin1String("DECLARE"))
            throw UnsupportedSql(QStringLiteral("PL/SQL DECLARE block"));
        if (first.text == QLatin1String("MERGE") || first.text == QLatin1String("CREATE") ||
            first.text == QLatin1String("ALTER") || first.text == QLatin1String("DROP") ||
            first.text == QLatin1String("TRUNCATE") || first.text == QLatin1String("GRANT") ||
            first.text == QLatin1String("REVOKE") || first.text == QLatin1String("COMMIT") ||
            first.text == QLatin1String("ROLLBACK") || first.text == QLatin1String("SAVEPOINT") ||
            first.text == QLatin1String("LOCK") || first.text == QLatin1String("CALL") ||
            first.text == QLatin1String("EXPLAIN")) {
            throw UnsupportedSql(first.text + QStringLiteral(" statement"));
        }
    }
    if (first.type == TokenType::Symbol && first.text == QLatin1String("("))
        return selectStatement();
    if (first.type == TokenType::End)
        fail("ORA-00900: invalid SQL statement");
    fail("ORA-00900: invalid SQL statement");
}

Statement Parser::selectStatement() {
    Statement s;
    s.kind = Statement::Kind::Select;
    s.query = query();
    expectEnd();
    return s;
}

std::unique_ptr<Query> Parser::query() {
    Nesting level(*this);
    auto q = std::make_unique<Query>();
    if (isSym("("))
        throw UnsupportedSql(QStringLiteral("parenthesized query"));
    q->cores.push_back(selectCore());
    for (;;) {
        QString op;
        if (acceptWord("UNION"))
            op = acceptWord("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        else if (acceptWord("INTERSECT"))
            op = QStringLiteral("INTERSECT");
        else if (acceptWord("MINUS"))
            op = QStringLiteral("MINUS");
        else
            break;
        if (isSym("("))
            throw UnsupportedSql(QStringLiteral("parenthesized query in a set operation"));
        q->setOps.push_back(op);
        q->cores.push_back(selectCore());
    }
    if (acceptWord("ORDER")) {
        if (acceptWord("SIBLINGS"))
            throw UnsupportedSql(QStringLiteral("ORDER SIBLINGS BY"));
        expectWord("BY", "ORA-00924: missing BY keyword");
        q->orderBy = orderItems();
    }
    rejectUnsupportedWord();
    return q;
}

std::vector<OrderItem> Parser::orderItems() {
    std::vector<OrderItem> items;
    do {
        OrderItem it;
        it.expr = condition();
        if (acceptWord("DESC"))
            it.descending = true;
        else
            acceptWord("ASC");
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                it.nulls = OrderItem::Nulls::First;
            else if (acceptWord("LAST"))
                it.nulls = OrderItem::Nulls::Last;
            else
                fail("ORA-00933: SQL command not properly ended");
        }
        items.push_back(std::move(it));
    } while (acceptSym(","));
    return items;
}

SelectCore Parser::selectCore() {
    expectWord("SELECT", "ORA-00928: missing SELECT keyword");
    SelectCore c;
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        c.distinct = true;
    else
        acceptWord("ALL");
    do {
        c.items.push_back(selectItem());
    } while (acceptSym(","));
    if (acceptWord("INTO"))
        throw UnsupportedSql(QStringLiteral("SELECT INTO"));
    if (!acceptWord("FROM"))
        fail("ORA-00923: FROM keyword not found where expected");
    do {
        c.from.push_back(tableRef());
    } while (acceptSym(","));
    rejectUnsupportedWord();
    if (acceptWord("WHERE"))
        c.where = condition();
    rejectUnsupportedWord();
    if (acceptWord("GROUP")) {
        expectWord("BY", "ORA-00924: missing BY keyword");
        if (isWord("ROLLUP") || isWord("CUBE") || isWord("GROUPING"))
            throw UnsupportedSql(QStringLiteral("GROUP BY ") + peek().text);
        do {
            c.groupBy.push_back(condition());
        } while (acceptSym(","));
    }
    if (acceptWord("HAVING"))
        c.having = condition();
    rejectUnsupportedWord();
    return c;
}

SelectItem Parser::selectItem() {
    SelectItem it;
    it.pos = peek().pos;
    if (acceptSym("*")) {
        it.star = true;
        return it;
    }
    // t.* and schema.t.*
    {
        size_t k = 0;
        QStringList parts;
        while ((peek(k).type == TokenType::Word || peek(k).type == TokenType::QuotedIdent) &&
               isSym(".", k + 1)) {
            parts << peek(k).text;
            k += 2;
            if (isSym("*", k)) {
                i_ += k + 1;
                it.star = true;
                it.starQualifier = parts;
                return it;
            }
        }
    }
    const size_t from = i_;
    it.expr = condition();
    it.heading = headingOf(from, i_);
    if (acceptWord("AS")) {
        if (peek().type != TokenType::Word && peek().type != TokenType::QuotedIdent)
            fail("ORA-00923: FROM keyword not found where expected");
        it.alias = next().text;
    } else if (isAliasToken()) {
        it.alias = next().text;
    }
    return it;
}

TableRef Parser::tableRef() {
    TableRef r;
    r.pos = peek().pos;
    if (acceptSym("(")) {
        if (!isWord("SELECT")) {
            if (isWord("WITH"))
                throw UnsupportedSql(QStringLiteral("WITH clause"));
            throw UnsupportedSql(QStringLiteral("parenthesized join"));
        }
        r.subquery = query();
        expectSym(")");
    } else {
        if (isWord("TABLE") && isSym("(", 1))
            throw UnsupportedSql(QStringLiteral("TABLE() collection expression"));
        if (isWord("LATERAL"))
            throw UnsupportedSql(QStringLiteral("LATERAL"));
        r.name << identifier("ORA-00903: invalid table name");
        while (acceptSym("."))
            r.name << identifier("ORA-00903: invalid table name");
    }
    if (isWord("AS"))
        fail("ORA-00933: SQL command not properly ended");
    if (isAliasToken())
        r.alias = next().text;
    return r;
}

ExprPtr Parser::orExpr() {
    ExprPtr left = andExpr();
    ChainDepth chain{*this};
    while (isWord("OR")) {
        chain.step();
        const int pos = next().pos;
        left = makeBinary(QStringLiteral("OR"), std::move(left), andExpr(), pos);
    }
    return left;
}

ExprPtr Parser::andExpr() {
    ExprPtr left = notExpr();
    ChainDepth chain{*this};
    while (isWord("AND")) {
        chain.step();
        const int pos = next().pos;
        left = makeBinary(QStringLiteral("AND"), std::move(left), notExpr(), pos);
    }
    return left;
}

ExprPtr Parser::notExpr() {
    if (isWord("NOT")) {
        Nesting level(*this);
        const int pos = next().pos;
        auto e = makeExpr(Expr::Kind::Unary, pos);
        e->text = QStringLiteral("NOT");
        e->args.push_back(notExpr());
        return e;
    }
    return predicate();
}

ExprPtr Parser::predicate() {
    ExprPtr left = additive();
    const int pos = peek().pos;
    static const char* const comparisons[] = {"=", "<>", "!=", "^=", "~=", "<", "<=", ">", ">="};
    for (const char* op : comparisons) {
        if (isSym(op)) {
            ++i_;
            if (isWord("ANY") || isWord("SOME") || isWord("ALL"))
                throw UnsupportedSql(QStringLiteral("comparison with ") + peek().text);
            QString o = QString::fromLatin1(op);
            if (o == QLatin1String("!=") || o == QLatin1String("^=") || o == QLatin1String("~="))
                o = QStringLiteral("<>");
            return makeBinary(o, std::move(left), additive(), pos);
        }
    }
    if (acceptWord("IS")) {
        auto e = makeExpr(Expr::Kind::IsNull, pos);
        e->negated = acceptWord("NOT");
        if (!acceptWord("NULL")) {
            if (isWord("OF") || isWord("A") || isWord("NAN") || isWord("INFINITE") ||
                isWord("EMPTY") || isWord("JSON"))
                throw UnsupportedSql(QStringLiteral("IS ") + peek().text);
            fail("ORA-00908: missing NULL keyword");
        }
        e->args.push_back(std::move(left));
        return e;
    }
    bool negated = false;
    if (isWord("NOT") && (isWord("IN", 1) || isWord("LIKE", 1) || isWord("BETWEEN", 1))) {
        ++i_;
        negated = true;
    }
    if (acceptWord("IN")) {
        expectSym("(");
        if (isWord("SELECT")) {
            auto e = makeExpr(Expr::Kind::InQuery, pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->query = query();
            expectSym(")");
            return e;
        }
        auto e = makeExpr(Expr::Kind::InList, pos);
        e->negated = negated;
        e->args.push_back(std::move(left));
        do {
            e->args.push_back(additive());
        } while (acceptSym(","));
        expectSym(")");
        return e;
    }
    if (acceptWord("LIKE")) {
        auto e = makeExpr(Expr::Kind::Like, pos);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(additive());
        if (acceptWord("ESCAPE"))
            e->args.push_back(additive());
        return e;
    }
    if (isWord("LIKEC") || isWord("LIKE2") || isWord("LIKE4") || isWord("REGEXP_LIKE"))
        throw UnsupportedSql(peek().text);
    if (acceptWord("BETWEEN")) {
        auto e = makeExpr(Expr::Kind::Between, pos);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(additive());
        expectWord("AND", "ORA-00905: missing keyword");
        e->args.push_back(additive());
        return e;
    }
    if (negated)
        fail("ORA-00920: invalid relational operator");
    return left;
}

ExprPtr Parser::additive() {
    ExprPtr left = multiplicative();
    ChainDepth chain{*this};
    while (isSym("+") || isSym("-") || isSym("||")) {
        chain.step();
        const Token& op = next();
        left = makeBinary(op.text, std::move(left), multiplicative(), op.pos);
    }
    return left;
}

ExprPtr Parser::multiplicative() {
    ExprPtr left = unary();
    ChainDepth chain{*this};
    while (isSym("*") || isSym("/")) {
        chain.step();
        const Token& op = next();
        left = makeBinary(op.text, std::move(left), unary(), op.pos);
    }
    return left;
}

ExprPtr Parser::unary() {
    if (isSym("-") || isSym("+")) {
        Nesting level(*this);
        const Token& op = next();
        auto e = makeExpr(Expr::Kind::Unary, op.pos);
        e->text = op.text;
        e->args.push_back(unary());
        return e;
    }
    if (isWord("PRIOR"))
        throw UnsupportedSql(QStringLiteral("PRIOR"));
    return primary();
}

ExprPtr Parser::primary() {
    const Token& t = peek();
    const int pos = t.pos;
    switch (t.type) {
    case TokenType::Number: {
        ++i_;
        auto e = makeExpr(Expr::Kind::Number, pos);
        e->text = t.text;
        return e;
    }
    case TokenType::String: {
        ++i_;
        if (t.text.isEmpty())
            return makeExpr(Expr::Kind::Null, pos);
        auto e = makeExpr(Expr::Kind::String, pos);
        e->text = t.text;
        return e;
    }
    case TokenType::Param: {
        ++i_;
        auto e = makeExpr(Expr::Kind::Param, pos);
        e->text = t.text;
        if (isWord("INDICATOR"))
            throw UnsupportedSql(QStringLiteral("INDICATOR"));
        return e;
    }
    case TokenType::Symbol:
        if (t.text == QLatin1String("(")) {
            ++i_;
            if (isWord("SELECT")) {
                auto e = makeExpr(Expr::Kind::Subquery, pos);
                e->query = query();
                expectSym(")");
                return e;
            }
            if (isWord("WITH"))
                throw UnsupportedSql(QStringLiteral("WITH clause"));
            ExprPtr inner = condition();
            if (isSym(","))
                throw UnsupportedSql(QStringLiteral("expression list (a, b)"));
            expectSym(")");
            inner->parenthesized = true;
            return inner;
        }
        fail("ORA-00936: missing expression");
    case TokenType::QuotedIdent:
        return nameOrCall(pos);
    case TokenType::Word:
        break;
    case TokenType::End:
        fail("ORA-00936: missing expression");
    }
    const QString& w = t.text;
    if (w == QLatin1String("NULL")) {
        ++i_;
        return makeExpr(Expr::Kind::Null, pos);
    }
    if (w == QLatin1String("CASE")) {
        ++i_;
        return caseExpr(pos);
    }
    if (w == QLatin1String("EXISTS")) {
        ++i_;
        expectSym("(");
        if (!isWord("SELECT"))
            fail("ORA-00928: missing SELECT keyword");
        auto e = makeExpr(Expr::Kind::Exists, pos);
        e->query = query();
        expectSym(")");
        return e;
    }
    if (w == QLatin1String("DATE") && peek(1).type == TokenType::String) {
        ++i_;
        auto e = makeExpr(Expr::Kind::Date, pos);
        e->text = next().text;
        return e;
    }
    if ((w == QLatin1String("TIMESTAMP") || w == QLatin1String("INTERVAL")) &&
        peek(1).type == TokenType::String) {
        throw UnsupportedSql(w + QStringLiteral(" literal"));
    }
    if (w == QLatin1String("CAST") || w == QLatin1String("EXTRACT") ||
        w == QLatin1String("TREAT") || w == QLatin1String("MULTISET") ||
        w == QLatin1String("CURSOR")) {
        if (isSym("(", 1))
            throw UnsupportedSql(w);
    }
    if (w == QLatin1String("ROWNUM") || w == QLatin1String("ROWID") ||
        w == QLatin1String("LEVEL") || w == QLatin1String("SYSTIMESTAMP") ||
        w == QLatin1String("CURRENT_TIMESTAMP") || w == QLatin1String("LOCALTIMESTAMP") ||
        w == QLatin1String("CURRENT_DATE") || w == QLatin1String("UID") ||
        w == QLatin1String("CONNECT_BY_ROOT")) {
        throw UnsupportedSql(w);
    }
    if (reservedWords().contains(w) && w != QLatin1String("USER") && w != QLatin1String("SYSDATE"))
        fail("ORA-00936: missing expression");
    return nameOrCall(pos);
}

ExprPtr Parser::caseExpr(int pos) {
    auto e = makeExpr(Expr::Kind::Case, pos);
    if (!isWord("WHEN")) {
        e->hasOperand = true;
        e->args.push_back(additive());
    }
    if (!isWord("WHEN"))
        fail("ORA-00905: missing keyword");
    while (acceptWord("WHEN")) {
        e->args.push_back(e->hasOperand ? additive() : condition());
        expectWord("THEN", "ORA-00905: missing keyword");
        e->args.push_back(condition());
    }
    if (acceptWord("ELSE")) {
        e->hasElse = true;
        e->args.push_back(condition());
    }
    expectWord("END", "ORA-00905: missing keyword");
    return e;
}

ExprPtr Parser::nameOrCall(int pos) {
    auto e = makeExpr(Expr::Kind::Column, pos);
    auto part = [&] {
        const Token& t = next();
        e->parts << t.text;
        e->partQuoted.push_back(t.type == TokenType::QuotedIdent);
    };
    part();
    while (isSym(".") &&
           (peek(1).type == TokenType::Word || peek(1).type == TokenType::QuotedIdent)) {
        ++i_;
        part();
    }
    if (isSym(".") && isSym("*", 1))
        fail("ORA-00936: missing expression");
    if (isSym("(") && isSym("+", 1) && isSym(")", 2)) {
        i_ += 3;
        e->outerJoin = true;
        return e;
    }
    if (isSym("(")) {
        e->kind = Expr::Kind::Call;
        callArguments(*e);
        if (isWord("KEEP"))
            throw UnsupportedSql(QStringLiteral("KEEP (DENSE_RANK ...)"));
        if (isWord("WITHIN"))
            throw UnsupportedSql(QStringLiteral("WITHIN GROUP"));
        if (acceptWord("OVER"))
            e->over = overClause();
    }
    return e;
}

void Parser::callArguments(Expr& call) {
    expectSym("(");
    const QString name = call.parts.join(QLatin1Char('.'));
    if (acceptSym(")"))
        return;
    if (isSym("*") && isSym(")", 1)) {
        i_ += 2;
        call.star = true;
        return;
    }
    if (name == QLatin1String("TRIM") &&
        (isWord("LEADING") || isWord("TRAILING") || isWord("BOTH"))) {
        throw UnsupportedSql(QStringLiteral("TRIM(LEADING/TRAILING/BOTH ... FROM ...)"));
    }
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        call.distinct = true;
    else if (isWord("ALL") && peek(1).type != TokenType::Symbol)
        ++i_;
    do {
        if (peek(1).type == TokenType::Symbol && peek(1).text == QLatin1String("=>"))
            throw UnsupportedSql(QStringLiteral("named argument (=>)"));
        call.args.push_back(condition());
        if (isWord("FROM"))
            throw UnsupportedSql(name + QStringLiteral("(... FROM ...)"));
        if (isWord("USING"))
            throw UnsupportedSql(name + QStringLiteral("(... USING ...)"));
        if (isWord("AS"))
            throw UnsupportedSql(name + QStringLiteral("(... AS ...)"));
    } while (acceptSym(","));
    if (isWord("ORDER"))
        throw UnsupportedSql(name + QStringLiteral("(... ORDER BY ...)"));
    if (isWord("IGNORE") || isWord("RESPECT"))
        throw UnsupportedSql(QStringLiteral("IGNORE/RESPECT NULLS"));
    expectSym(")");
}

std::unique_ptr<Over> Parser::overClause() {
    auto o = std::make_unique<Over>();
    expectSym("(");
    if (acceptWord("PARTITION")) {
        expectWord("BY", "ORA-00924: missing BY keyword");
        do {
            o->partitionBy.push_back(additive());
        } while (acceptSym(","));
    }
    if (acceptWord("ORDER")) {
        if (acceptWord("SIBLINGS"))
            throw UnsupportedSql(QStringLiteral("ORDER SIBLINGS BY"));
        expectWord("BY", "ORA-00924: missing BY keyword");
        o->orderBy = orderItems();
    }
    if (isWord("ROWS") || isWord("RANGE") || isWord("GROUPS"))
        throw UnsupportedSql(QStringLiteral("window frame clause (") + peek().text +
                             QStringLiteral(")"));
    expectSym(")");
    return o;
}

Statement Parser::insertStatement() {
    next(); // INSERT
    if (isWord("ALL") || isWord("FIRST"))
        throw UnsupportedSql(QStringLiteral("multi-table INSERT"));
    expectWord("INTO", "ORA-00925: missing INTO keyword");
    Statement s;
    s.kind = Statement::Kind::Insert;
    if (isSym("("))
        throw UnsupportedSql(QStringLiteral("INSERT into a sub-query"));
    s.target.pos = peek().pos;
    s.target.name << identifier("ORA-00903: invalid table name");
    while (acceptSym("."))
        s.target.name << identifier("ORA-00903: invalid table name");
    if (isAliasToken() && !isWord("VALUES") && !isWord("SELECT"))
        s.target.alias = next().text;
    if (acceptSym("(")) {
        do {
            QString col = identifier();
            // t.col is accepted by the server in the column list
            while (acceptSym("."))
                col = identifier();
            s.columns << col;
        } while (acceptSym(","));
        expectSym(")");
    }
    if (acceptWord("VALUES")) {
        expectSym("(");
        do {
            s.values.push_back(condition());
        } while (acceptSym(","));
        expectSym(")");
    } else if (isWord("SELECT")) {
        s.query = query();
    } else if (isWord("WITH")) {
        throw UnsupportedSql(QStringLiteral("WITH clause"));
    } else {
        fail("ORA-00926: missing VALUES keyword");
    }
    rejectUnsupportedWord();
    expectEnd();
    return s;
}

Statement Parser::deleteStatement() {
    next(); // DELETE
    acceptWord("FROM");
    Statement s;
    s.kind = Statement::Kind::Delete;
    if (isSym("("))
        throw UnsupportedSql(QStringLiteral("DELETE from a sub-query"));
    s.target.pos = peek().pos;
    s.target.name << identifier("ORA-00903: invalid table name");
    while (acceptSym("."))
        s.target.name << identifier("ORA-00903: invalid table name");
    if (isAliasToken())
        s.target.alias = next().text;
    if (acceptWord("WHERE"))
        s.where = condition();
    rejectUnsupportedWord();
    expectEnd();
    return s;
}

Statement Parser::updateStatement() {
    next(); // UPDATE
    Statement s;
    s.kind = Statement::Kind::Update;
    if (isSym("("))
        throw UnsupportedSql(QStringLiteral("UPDATE of a sub-query"));
    s.target.pos = peek().pos;
    s.target.name << identifier("ORA-00903: invalid table name");
    while (acceptSym("."))
        s.target.name << identifier("ORA-00903: invalid table name");
    if (isAliasToken())
        s.target.alias = next().text;
    expectWord("SET", "ORA-00971: missing SET keyword");
    if (isSym("("))
        throw UnsupportedSql(QStringLiteral("UPDATE SET (a, b) = (...)"));
    do {
        QString col = identifier();
        while (acceptSym("."))
            col = identifier();
        s.columns << col;
        if (!acceptSym("="))
            fail("ORA-00927: missing equal sign");
        s.values.push_back(condition());
    } while (acceptSym(","));
    if (acceptWord("WHERE"))
        s.where = condition();
    rejectUnsupportedWord();
    expectEnd();
    return s;
}

Statement Parser::block() {
    next(); // BEGIN
    Statement s;
    s.kind = Statement::Kind::Call;
    if (peek().type != TokenType::Word && peek().type != TokenType::QuotedIdent)
        throw UnsupportedSql(QStringLiteral("anonymous block other than one procedure call"));
    const Token& first = peek();
    if (first.type == TokenType::Word &&
        (first.text == QLatin1String("NULL") || first.text == QLatin1String("IF") ||
         first.text == QLatin1String("FOR") || first.text == QLatin1String("WHILE") ||
         first.text == QLatin1String("LOOP") || first.text == QLatin1String("DECLARE") ||
         first.text == QLatin1String("BEGIN") || first.text == QLatin1String("EXECUTE") ||
         first.text == QLatin1String("SELECT") || first.text == QLatin1String("INSERT") ||
         first.text == QLatin1String("UPDATE") || first.text == QLatin1String("DELETE") ||
         first.text == QLatin1String("RETURN") || first.text == QLatin1String("RAISE") ||
         first.text == QLatin1String("COMMIT") || first.text == QLatin1String("ROLLBACK"))) {
        throw UnsupportedSql(QStringLiteral("anonymous block other than one procedure call (") +
                             first.text + QStringLiteral(")"));
    }
    s.callee << identifier();
    while (acceptSym("."))
        s.callee << identifier();
    if (isSym(":=") || (isSym(":") && isSym("=", 1)))
        throw UnsupportedSql(QStringLiteral("assignment (:=)"));
    if (acceptSym("(")) {
        if (!acceptSym(")")) {
            do {
                if (peek(1).type == TokenType::Symbol && peek(1).text == QLatin1String("=>"))
                    throw UnsupportedSql(QStringLiteral("named argument (=>)"));
                s.args.push_back(condition());
            } while (acceptSym(","));
            expectSym(")");
        }
    }
    if (!acceptSym(";")) {
        if (peek().type == TokenType::End)
            throw SyntaxError(
                QStringLiteral("ORA-06550: PLS-00103: Encountered the symbol \"end-of-file\""));
        throw UnsupportedSql(QStringLiteral("anonymous block other than one procedure call"));
    }
    if (!acceptWord("END"))
        throw UnsupportedSql(QStringLiteral("anonymous block with more than one statement"));
    acceptSym(";");
    if (peek().type != TokenType::End)
        throw SyntaxError(
            QStringLiteral("ORA-06550: PLS-00103: Encountered a symbol after the block's END"));
    return s;
}

// Messages of this statement are fixed texts: it carries the role password.
Statement Parser::setRole() {
    next(); // SET
    if (!acceptWord("ROLE")) {
        if (peek().type == TokenType::Word && (peek().text == QLatin1String("TRANSACTION") ||
                                               peek().text == QLatin1String("CONSTRAINTS") ||
                                               peek().text == QLatin1String("CONSTRAINT")))
            throw UnsupportedSql(QStringLiteral("SET ") + peek().text);
        throw SyntaxError(QStringLiteral("ORA-00922: missing or invalid option"));
    }
    Statement s;
    s.kind = Statement::Kind::SetRole;
    const Token& role = peek();
    if (role.type == TokenType::Word &&
        (role.text == QLatin1String("ALL") || role.text == QLatin1String("NONE")))
        throw UnsupportedSql(QStringLiteral("SET ROLE ") + role.text);
    if (role.type != TokenType::Word && role.type != TokenType::QuotedIdent)
        throw SyntaxError(QStringLiteral("ORA-01937: missing or invalid role name"));
    s.roleName = next().text;
    if (acceptWord("IDENTIFIED")) {
        if (!acceptWord("BY"))
            throw SyntaxError(QStringLiteral("ORA-00924: missing BY keyword"));
        const Token& pw = peek();
        if (pw.type == TokenType::QuotedIdent)
            s.rolePassword = pw.text;
        else if (pw.type == TokenType::Word || pw.type == TokenType::Number)
            s.rolePassword = pw.raw;
        else
            throw SyntaxError(QStringLiteral("ORA-00988: missing or invalid password(s)"));
        ++i_;
    }
    if (isSym(","))
        throw UnsupportedSql(QStringLiteral("SET ROLE with several roles"));
    if (peek().type != TokenType::End)
        throw SyntaxError(QStringLiteral("ORA-00933: SQL command not properly ended"));
    return s;
}

} // namespace

ast::Statement parseStatement(const QString& sql) {
    Parser p(tokenize(sql));
    return p.statement();
}

} // namespace plantdb::dialect
