#include "plantdb/dialect/Lexer.h"

#include "plantdb/dialect/Translator.h"

namespace plantdb::dialect {

namespace {

bool isIdentStart(QChar c) {
    return c.isLetter();
}
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar closingQuoteOf(QChar open) {
    switch (open.unicode()) {
    case '[':
        return QLatin1Char(']');
    case '{':
        return QLatin1Char('}');
    case '(':
        return QLatin1Char(')');
    case '<':
        return QLatin1Char('>');
    default:
        return open;
    }
}

} // namespace

std::vector<Token> tokenize(const QString& sql) {
    // The server reads no NUL in a statement, and SQLite would end the text there.
    if (sql.contains(QChar(0)))
        throw SyntaxError(QStringLiteral("ORA-00911: invalid character"));
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    auto at = [&](int k) { return k < n ? sql.at(k) : QChar(); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                throw SyntaxError(QStringLiteral("ORA-01742: comment not properly terminated"));
            i = end + 2;
            continue;
        }
        Token t;
        t.pos = i;
        // N'..', q'[..]', nq'[..]'
        int qStart = -1;
        bool qQuote = false;
        if ((c == QLatin1Char('n') || c == QLatin1Char('N')) && at(i + 1) == QLatin1Char('\'')) {
            qStart = i + 1;
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) &&
                   at(i + 1) == QLatin1Char('\'')) {
            qStart = i + 1;
            qQuote = true;
        } else if ((c == QLatin1Char('n') || c == QLatin1Char('N')) &&
                   (at(i + 1) == QLatin1Char('q') || at(i + 1) == QLatin1Char('Q')) &&
                   at(i + 2) == QLatin1Char('\'')) {
            qStart = i + 2;
            qQuote = true;
        }
        if (c == QLatin1Char('\'') || qStart >= 0) {
            int k = qStart >= 0 ? qStart : i;
            QString content;
            if (qQuote) {
                const QChar open = at(k + 1);
                if (open.isNull() || open.isSpace())
                    throw SyntaxError(
                        QStringLiteral("ORA-01756: quoted string not properly terminated"));
                const QChar close = closingQuoteOf(open);
                int j = k + 2;
                while (j < n && !(sql.at(j) == close && at(j + 1) == QLatin1Char('\'')))
                    ++j;
                if (j >= n)
                    throw SyntaxError(
                        QStringLiteral("ORA-01756: quoted string not properly terminated"));
                content = sql.mid(k + 2, j - (k + 2));
                k = j + 2;
            } else {
                int j = k + 1;
                bool closed = false;
                while (j < n) {
                    if (sql.at(j) == QLatin1Char('\'')) {
                        if (at(j + 1) == QLatin1Char('\'')) {
                            content += QLatin1Char('\'');
                            j += 2;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    content += sql.at(j);
                    ++j;
                }
                if (!closed)
                    throw SyntaxError(
                        QStringLiteral("ORA-01756: quoted string not properly terminated"));
                k = j + 1;
            }
            t.type = TokenType::String;
            t.text = content;
            t.raw = sql.mid(i, k - i);
            i = k;
            out.push_back(std::move(t));
            continue;
        }
        if (c == QLatin1Char('"')) {
            const int end = int(sql.indexOf(QLatin1Char('"'), i + 1));
            if (end < 0)
                throw SyntaxError(QStringLiteral("ORA-01740: missing double quote in identifier"));
            if (end == i + 1)
                throw SyntaxError(QStringLiteral("ORA-01741: illegal zero-length identifier"));
            t.type = TokenType::QuotedIdent;
            t.text = sql.mid(i + 1, end - i - 1);
            t.raw = sql.mid(i, end - i + 1);
            i = end + 1;
            out.push_back(std::move(t));
            continue;
        }
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            t.type = TokenType::Word;
            t.raw = sql.mid(i, j - i);
            t.text = t.raw.toUpper();
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        if (isDigit(c) || (c == QLatin1Char('.') && isDigit(at(i + 1)))) {
            int j = i;
            while (j < n && isDigit(sql.at(j)))
                ++j;
            if (at(j) == QLatin1Char('.') && at(j + 1) != QLatin1Char('.')) {
                ++j;
                while (j < n && isDigit(sql.at(j)))
                    ++j;
            }
            if ((at(j) == QLatin1Char('e') || at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (at(k) == QLatin1Char('+') || at(k) == QLatin1Char('-'))
                    ++k;
                if (isDigit(at(k))) {
                    while (k < n && isDigit(sql.at(k)))
                        ++k;
                    j = k;
                }
            }
            t.type = TokenType::Number;
            t.raw = t.text = sql.mid(i, j - i);
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        if (c == QLatin1Char(':')) {
            int j = i + 1;
            if (at(j) == QLatin1Char('=')) // PL/SQL assignment
                throw UnsupportedSql(QStringLiteral("assignment (:=)"));
            if (at(j) == QLatin1Char('"'))
                throw UnsupportedSql(QStringLiteral("quoted parameter name"));
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            if (j == i + 1)
                throw SyntaxError(QStringLiteral("ORA-01036: illegal variable name/number"));
            t.type = TokenType::Param;
            t.raw = sql.mid(i, j - i);
            t.text = sql.mid(i + 1, j - i - 1).toUpper();
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        static const char* const twoChar[] = {"||", "<>", "!=", "^=", "~=", "<=", ">=", "=>"};
        QString sym;
        for (const char* s : twoChar) {
            if (c == QLatin1Char(s[0]) && at(i + 1) == QLatin1Char(s[1])) {
                sym = QLatin1String(s);
                break;
            }
        }
        if (sym.isEmpty() && QStringLiteral("(),.;+-*/=<>").contains(c))
            sym = c;
        if (sym.isEmpty()) {
            if (c == QLatin1Char('@'))
                throw UnsupportedSql(QStringLiteral("database link (@)"));
            if (c == QLatin1Char('?'))
                throw UnsupportedSql(QStringLiteral("positional parameter marker (?)"));
            throw SyntaxError(QStringLiteral("ORA-00911: invalid character"));
        }
        t.type = TokenType::Symbol;
        t.text = t.raw = sym;
        i += int(sym.size());
        out.push_back(std::move(t));
    }
    Token end;
    end.type = TokenType::End;
    end.pos = n;
    out.push_back(std::move(end));
    return out;
}

} // namespace plantdb::dialect
