#pragma once

// Tokenizer of the server's SQL dialect. Comments and blanks are dropped here, so a tag such
// as /*PRG#8431*/ may stand anywhere between two tokens.

#include <QString>
#include <vector>

namespace plantdb::dialect {

enum class TokenType {
    Word,        // unquoted identifier or keyword
    QuotedIdent, // "Descrição"
    String,      // 'text' (also N'..' and q'[..]')
    Number,      // 12, 2.5, .5, 1e3
    Param,       // :NAME
    Symbol,      // ( ) , . ; + - * / || = <> != ^= ~= < <= > >= =>
    End,
};

struct Token {
    TokenType type = TokenType::End;
    QString text; // Word and Param: upper case; QuotedIdent and String: content; else as written
    QString raw;  // as written in the statement
    int pos = 0;  // offset of the token in the statement
};

// Throws SyntaxError (unterminated literal, identifier or comment, invalid character) or
// UnsupportedSql (database links, positional '?' markers). Messages never quote the text.
std::vector<Token> tokenize(const QString& sql);

} // namespace plantdb::dialect
