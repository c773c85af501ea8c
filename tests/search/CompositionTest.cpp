/*
 * Checks the functions that build the search dialog's SQL text, comparing strings without running
 * a statement. A typed word passes through a case choice and becomes a quoted predicate, the field
 * name becomes a column expression with the same case choice, and the resulting WHERE line is
 * placed into a wrapped form of the caller's query, with an optional condition on a flag column
 * after it. The exact blanks, quotes and marker comments are compared, since later steps find and
 * join these pieces as text.
 */
#include "search/Composicao.h"
#include "search/TF_PesquisaGlobal7Report.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using search::CaseChoice;

// The word is trimmed at both ends, its single quotes are doubled, and only then are the percent
// signs and outer quotes added. A word of two quotes thus becomes four, and six with the enclosing
// pair. Each result ends with a blank so that more text can follow it.
TEST(SearchComposition, PredicadoByOperatorAndWord) {
    struct Case {
        const char* op;
        QString word;
        QString expected;
    };
    const std::vector<Case> cases{
        {"Iniciado", QStringLiteral("BOI"), QStringLiteral("LIKE 'BOI%' ")},
        {"Finalizado", QStringLiteral("BOI"), QStringLiteral("LIKE '%BOI' ")},
        {"Contendo", QStringLiteral("BOI"), QStringLiteral("LIKE '%BOI%' ")},
        {"=", QStringLiteral("12"), QStringLiteral("= '12' ")},
        {"<", QStringLiteral("12"), QStringLiteral("< '12' ")},
        {"<=", QStringLiteral("12"), QStringLiteral("<= '12' ")},
        {">", QStringLiteral("12"), QStringLiteral("> '12' ")},
        {">=", QStringLiteral("12"), QStringLiteral(">= '12' ")},
        {"<>", QStringLiteral("12"), QStringLiteral("<> '12' ")},
        // Empty word: every non-null value matches the LIKE forms.
        {"Iniciado", QString(), QStringLiteral("LIKE '%' ")},
        {"Contendo", QString(), QStringLiteral("LIKE '%%' ")},
        // Blanks and control characters at both ends go, inner ones stay.
        {"Contendo", QStringLiteral(" \t Cota  Hilton\r\n"),
         QStringLiteral("LIKE '%Cota  Hilton%' ")},
        // Whatever the word holds stays inside the one literal.
        {"Contendo", QStringLiteral("D'Ávila"), QStringLiteral("LIKE '%D''Ávila%' ")},
        {"=", QStringLiteral("x' OR '1'='1"), QStringLiteral("= 'x'' OR ''1''=''1' ")},
        {"Iniciado", QStringLiteral("a'; DROP TABLE t; --"),
         QStringLiteral("LIKE 'a''; DROP TABLE t; --%' ")},
        {"Finalizado", QStringLiteral("/* x */ '"), QStringLiteral("LIKE '%/* x */ ''' ")},
        {"<>", QStringLiteral("''"), QStringLiteral("<> '''''' ")},
        {"Contendo", QStringLiteral(":empresa"), QStringLiteral("LIKE '%:empresa%' ")},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so the trace adds operator and word to a failure message to
        // tell which row went wrong.
        SCOPED_TRACE(c.op + std::string(" / ") + c.word.toStdString());
        EXPECT_EQ(search::TF_PesquisaGlobal7Report::Predicado(QString::fromLatin1(c.op), c.word),
                  c.expected);
    }
}

// The operator stands outside the quoted literal, where doubling quotes cannot contain it, so an
// empty or unknown one has to throw instead of being copied into the statement.
TEST(SearchComposition, UnknownOperatorIsRefusedRatherThanComposed) {
    EXPECT_THROW(search::predicado(QString(), QStringLiteral("x")), std::invalid_argument);
    EXPECT_THROW(search::predicado(QStringLiteral("; DELETE"), QStringLiteral("x")),
                 std::invalid_argument);
}

// Only A to Z and a to z change case. In "São" the S and o become capitals while ã stays, giving
// "SãO", and the lower-case choice likewise leaves Ã, É and Ç alone.
TEST(SearchComposition, CaseChoiceChangesOnlyPlainLetters) {
    const QString typed = QStringLiteral("Irã São-José ç1");
    EXPECT_EQ(search::searchWord(CaseChoice::Maiusculas, typed), QStringLiteral("IRã SãO-JOSé ç1"));
    EXPECT_EQ(search::searchWord(CaseChoice::Minusculas, QStringLiteral("IRÃ SÃO-JOSÉ Ç1")),
              QStringLiteral("irÃ sÃo-josÉ Ç1"));
    EXPECT_EQ(search::searchWord(CaseChoice::Identico, typed), typed);
}

// Double quotes make the name an exact identifier, accents and case included. A double quote
// inside the name is doubled, so a\"b cannot end the identifier early.
TEST(SearchComposition, ColumnExpressionQuotesTheFieldName) {
    EXPECT_EQ(search::columnExpression(CaseChoice::Maiusculas, QStringLiteral("Descrição")),
              QStringLiteral("Upper(\"Descrição\")"));
    EXPECT_EQ(search::columnExpression(CaseChoice::Minusculas, QStringLiteral("Código")),
              QStringLiteral("Lower(\"Código\")"));
    EXPECT_EQ(search::columnExpression(CaseChoice::Identico, QStringLiteral("SIGLA")),
              QStringLiteral("\"SIGLA\""));
    EXPECT_EQ(search::columnExpression(CaseChoice::Identico, QStringLiteral("a\"b")),
              QStringLiteral("\"a\"\"b\""));
}

TEST(SearchComposition, WhereClauseGoesBetweenTheLastMarkers) {
    // The caller's own text may carry the marker comments; the wrapper's lines come last.
    QStringList lines = search::wrappedStatement(
        QStringLiteral("select 0 SEL, x /* Clausula WHERE */ from t /* Clausula ORDER BY */"));
    // The five lines are the opening SELECT, the caller's query, the closing alias and the two
    // markers. The size is asserted first because the checks below index into the list.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("SELECT T.*  FROM ("));
    EXPECT_EQ(lines[2], QStringLiteral(") T "));
    // The new line goes between the markers at positions 3 and 4. The same marker texts inside the
    // caller's query at position 1 must not be taken for them.
    search::replaceWhereClause(lines, QStringLiteral("WHERE \"X\" = '1' "));
    lines << search::flagConditionLine(QStringLiteral("ATIVO"), true, false);
    EXPECT_EQ(lines.mid(2),
              (QStringList{QStringLiteral(") T "), QStringLiteral("/* Clausula WHERE */"),
                           QStringLiteral("WHERE \"X\" = '1' "),
                           QStringLiteral("/* Clausula ORDER BY */"),
                           QStringLiteral(" AND ATIVO = 1 ")}));
    // A second search replaces the WHERE line instead of adding another.
    lines.removeLast();
    search::replaceWhereClause(lines, QStringLiteral("WHERE \"X\" = '2' "));
    EXPECT_EQ(lines.count(QStringLiteral("WHERE \"X\" = '2' ")), 1);
    EXPECT_FALSE(lines.contains(QStringLiteral("WHERE \"X\" = '1' ")));
}

// The two booleans ask for active and inactive rows. With both set nothing needs filtering, so the
// line is empty instead of a condition that accepts 0 and 1.
TEST(SearchComposition, FlagConditionFollowsTheBoxes) {
    EXPECT_EQ(search::flagConditionLine(QStringLiteral("ATIVO"), true, false),
              QStringLiteral(" AND ATIVO = 1 "));
    EXPECT_EQ(search::flagConditionLine(QStringLiteral("ATIVO"), false, true),
              QStringLiteral(" AND ATIVO = 0 "));
    EXPECT_EQ(search::flagConditionLine(QStringLiteral("ATIVO"), true, true), QString());
}

} // namespace
