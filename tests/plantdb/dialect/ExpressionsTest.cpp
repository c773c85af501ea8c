// Expressions of the server's dialect evaluated as SELECT <expr> FROM DUAL, after the
// session set-up (decimal ',', group '.', dates DD/MM/YYYY).

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace plantdb::dialect::test {
namespace {

// Test text is decoded as UTF-8, so accented literals such as 'ação' reach the database as whole
// characters. A Latin-1 conversion would turn each accented letter into two characters and upset
// the length and position tests.
QString str(const char* s) {
    return QString::fromUtf8(s);
}

// One row of a test table: the expression as it would stand in a SELECT list, and the value it has
// to give.
struct Case {
    const char* expr;
    QVariant expected; // null QVariant: NULL
};

// Builds the expected value for a text result. A number that merely prints the same does not match
// it, because check also compares the type.
QVariant text(const char* s) {
    return QVariant(QString::fromUtf8(s));
}
// A default-constructed QVariant is null, which is how a Case says that the expression must give
// NULL.
const QVariant null;

// Each test hands check a table of expressions. check passes them one by one to eval, which wraps
// the expression in a SELECT from DUAL, runs it through db and returns the single value. The
// fixture is built anew for each test, so tables or session settings made in one test do not reach
// the next.
class Expressions : public ::testing::Test {
protected:
    // The expected texts depend on this set-up: 2.5 is written as 2,5 and dates as DD/MM/YYYY only
    // once the session has those formats.
    void SetUp() override { db.sessionSetUp(); }
    QVariant eval(const char* expr) {
        return db.scalar(str("SELECT ") + str(expr) + str(" FROM DUAL"));
    }
    // Runs every case even when some fail. The trace names the expression, and an error thrown by
    // one is recorded as a failure of that case instead of ending the test.
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expr);
            try {
                const QVariant v = eval(c.expr);
                // NULL is tested through isNull, not equality, so a null QVariant of some
                // particular type is accepted too.
                if (c.expected.isNull()) {
                    EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
                } else {
                    EXPECT_FALSE(v.isNull());
                    EXPECT_EQ(v, c.expected) << "got " << v.toString().toStdString();
                    // Text expectations pin the type as well: '1 || 2' must come back as the
                    // string 12, not as the number.
                    if (c.expected.typeId() == QMetaType::QString) {
                        EXPECT_EQ(v.typeId(), QMetaType::QString);
                    }
                }
            } catch (const db::Error& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
    TestDatabase db;
};

// The first search value decides how the comparison is made. With DECODE('1', 1, ...) it is a
// number, so '1' is converted and matches. With DECODE(1, '01', ...) it is text, so 1 becomes '1',
// which differs from '01'. NULL matches NULL here, unlike with =. The first result sets the result
// type in the same way: a leading NULL counts as text, so the default 7 comes back as '7'.
TEST_F(Expressions, DecodeMatchesNullAndConvertsToTheFirstSearchType) {
    check({
        {"DECODE(1, 1, 'um', 'outro')", text("um")},
        {"DECODE(2, 1, 'um', 'outro')", text("outro")},
        {"DECODE(2, 1, 'um')", null},
        {"DECODE(NULL, NULL, 'nulo', 'valor')", text("nulo")},
        {"DECODE('', NULL, 'nulo', 'valor')", text("nulo")},
        {"DECODE(3, 1, 'A', 2, 'B', 3, 'C', 'Z')", text("C")},
        {"DECODE('EX', 'EX', 'Aprovada', 'Reprovada')", text("Aprovada")},
        {"DECODE('1', 1, 'numero', 'texto')", text("numero")},
        {"DECODE(1, '01', 'igual', 'diferente')", text("diferente")},
        {"DECODE(1, 1, 10, 'x')", QVariant(10)},
        {"DECODE(2, 1, NULL, 7)", text("7")},
    });
}

TEST_F(Expressions, NvlAndConcatenationTreatNullAsEmpty) {
    check({
        {"NVL(NULL, 5)", QVariant(5)},
        {"NVL(3, 5)", QVariant(3)},
        {"NVL('', 'x')", text("x")},
        {"NVL(NULL, NULL)", null},
        {"NVL(NULL, 'x') || 'y'", text("xy")},
        {"'a' || NULL || 'b'", text("ab")},
        {"NULL || NULL", null},
        {"'' || ''", null},
        {"'x' || 12", text("x12")},
        {"'v' || 2.5", text("v2,5")},
        {"'v' || 0.5", text("v,5")},
        {"'v' || -0.5", text("v-,5")},
        {"1 || 2", text("12")},
        {"'( '||37||' )'", text("( 37 )")},
        {"'a' || 4/2", text("a2")},
    });
}

// Functions whose result has no characters give NULL, and comparing anything with '' is unknown,
// so CASE falls to ELSE even for '' = ''. LENGTH counts characters: 'ação' is 4 although it takes
// 6 bytes in UTF-8. In 'banana' the text 'an' starts at 2 and 4, so both the second occurrence and
// a search backwards from the end give 4.
TEST_F(Expressions, EmptyTextIsNull) {
    check({
        {"''", null},
        {"CASE WHEN '' IS NULL THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN 'a' = '' THEN 1 ELSE 0 END", QVariant(0)},
        {"CASE WHEN '' = '' THEN 1 ELSE 0 END", QVariant(0)},
        {"TRIM('   ')", null},
        {"TRIM('  a b  ')", text("a b")},
        {"SUBSTR('abc', 5)", null},
        {"REPLACE('aa', 'a')", null},
        {"REPLACE('abc', 'b', '')", text("ac")},
        {"REPLACE('a,b', ',', ':')", text("a:b")},
        {"LENGTH('')", null},
        {"LENGTH('ação')", QVariant(4)},
        {"LTRIM('xxabc', 'x')", text("abc")},
        {"RTRIM('abc  ')", text("abc")},
        {"LPAD('7', 3, '0')", text("007")},
        {"RPAD('ab', 1)", text("a")},
        {"INSTR('banana', 'an', 1, 2)", QVariant(4)},
        {"INSTR('banana', 'an', -1)", QVariant(4)},
        {"INSTR('banana', 'x')", QVariant(0)},
    });
}

// SQLite divides two integers as integers, giving 2 for 5/2, so the translation has to force
// decimal division while still giving 2 for 4/2. Halves round away from zero (-2.5 to -3), TRUNC
// cuts towards zero (-2.5 to -2) and MOD takes the sign of its first argument.
TEST_F(Expressions, DivisionIsNumberArithmetic) {
    check({
        {"5/2", QVariant(2.5)},
        {"4/2", QVariant(2)},
        {"1/4", QVariant(0.25)},
        {"5/NULL", null},
        {"-7/2", QVariant(-3.5)},
        {"(3 + 2) * 2 - 1", QVariant(9)},
        {"'4' + 1", QVariant(5)},
        {"ROUND(2.345, 2)", QVariant(2.35)},
        {"ROUND(2.5)", QVariant(3)},
        {"ROUND(-2.5)", QVariant(-3)},
        {"TRUNC(2.999)", QVariant(2)},
        {"TRUNC(-2.5)", QVariant(-2)},
        {"MOD(7, 3)", QVariant(1)},
        {"MOD(-7, 3)", QVariant(-1)},
        {"ABS(-4)", QVariant(4)},
    });
}

// SQLite's own substr gives 'AB' for start 0 and length 3, where the server gives 'ABC'. A
// negative start counts from the end, and one that reaches before the first character gives NULL,
// as does a length below 1. Numbers become text first: 1.5 is '1,5', so position 2 starts at the
// comma.
TEST_F(Expressions, SubstrCountsCharactersFromPositionZeroAsOne) {
    check({
        {"SUBSTR('ABCDEF', 0, 3)", text("ABC")},
        {"SUBSTR('ABCDEF', 1, 3)", text("ABC")},
        {"SUBSTR('ABCDEF', 2)", text("BCDEF")},
        {"SUBSTR('ABCDEF', -2)", text("EF")},
        {"SUBSTR('ABCDEF', 2, 0)", null},
        {"SUBSTR('ABCDEF', 2, -1)", null},
        {"SUBSTR('ABCDEF', 0, 40)", text("ABCDEF")},
        {"SUBSTR('ação', 2, 2)", text("çã")},
        {"SUBSTR('ação', -3)", text("ção")},
        {"SUBSTR('ABC', 4)", null},
        {"SUBSTR('ABC', -4)", null},
        {"SUBSTR('ABC', 3, 5)", text("C")},
        {"SUBSTR(1.5, 2)", text(",5")},
        {"SUBSTR(12345, 2, 2)", text("23")},
        {"SUBSTR(NULL, 1, 2)", null},
    });
}

// SQLite's built-in upper and lower change ASCII letters only, so these cases fail if a call
// reaches the built-in functions.
TEST_F(Expressions, UpperAndLowerCoverAccentedLetters) {
    check({
        {"UPPER('ação')", text("AÇÃO")},
        {"UPPER('maturação é ótima')", text("MATURAÇÃO É ÓTIMA")},
        {"LOWER('ÇÃO É')", text("ção é")},
        {"UPPER(NULL)", null},
        {"UPPER(2.5)", text("2,5")},
    });
}

TEST_F(Expressions, ToCharNumberMasks) {
    // One number with its expected text under four masks; each field belongs to the mask paired
    // with it in the loop below.
    struct Row {
        const char* value;
        // FM drops the padding and the two zeros force two whole digits, so 5 gives 05,00.
        // Rounding comes before the digits are laid out: 9999.999 becomes 10000,00.
        const char* fm999900D00;
        // Without FM a place is kept for the sign, so 12.5 gives a blank and 13. A number with too
        // many digits fills the whole width with #, here two digits and the sign.
        const char* m00;
        // The fit is judged after rounding: 9999.999 rounds to 10000, which has five digits for
        // four places, so the result is five # signs.
        const char* m0000;
        // G and D give the session's '.' and ','. No zero is forced before the comma, so 0 gives
        // ',00'.
        const char* fmGroups;
    };
    const Row rows[] = {
        {"0", "00,00", " 00", " 0000", ",00"},
        {"5", "05,00", " 05", " 0005", "5,00"},
        {"12.5", "12,50", " 13", " 0013", "12,50"},
        {"26.3", "26,30", " 26", " 0026", "26,30"},
        {"1234.5", "1234,50", "###", " 1235", "1.234,50"},
        {"-3.2", "-03,20", "-03", "-0003", "-3,20"},
        {"9999.999", "10000,00", "###", "#####", "10.000,00"},
    };
    for (const Row& r : rows) {
        const QString v = str(r.value);
        const std::pair<const char*, const char*> masks[] = {{"FM999900D00", r.fm999900D00},
                                                             {"00", r.m00},
                                                             {"0000", r.m0000},
                                                             {"FM999G999G999D90", r.fmGroups}};
        for (const auto& [mask, expected] : masks) {
            const QString expr = str("TO_CHAR(%1, '%2')").arg(v, str(mask));
            SCOPED_TRACE(expr.toStdString());
            EXPECT_EQ(db.scalar(str("SELECT ") + expr + str(" FROM DUAL")), text(expected));
        }
    }
    // A value that comes from a REAL column is rounded on its decimal value, not its binary one.
    db.exec(str("CREATE TABLE ph (v REAL)"));
    // As doubles, 2.675 and 1.005 lie slightly below the written value, so rounding the binary
    // number would give 2,67 and 1,00. 0.125 is an exact half and goes up to 0,13.
    db.exec(str("INSERT INTO ph VALUES (2.675), (0.125), (1.005)"));
    // The table was created directly in SQLite through exec, so it is entered in the catalog by
    // hand for the dialect query that follows.
    db.catalog().addTable(str("PH"), {{str("V"), str("NUMBER(6,3)")}});
    const auto rowsOut = db.query(str("SELECT TO_CHAR(V, 'FM990D00') FROM PH"));
    ASSERT_EQ(rowsOut.size(), 3u);
    EXPECT_EQ(rowsOut[0][0], text("2,68"));
    EXPECT_EQ(rowsOut[1][0], text("0,13"));
    EXPECT_EQ(rowsOut[2][0], text("1,01"));
    // FM with 9 after the comma drops trailing zeros but keeps the comma, so 12 gives '12,'. A
    // comma and point written in the mask stay as they are, whatever the session's separators. S
    // puts the sign next to the number; MI puts it behind, as a blank when positive.
    check({
        {"TO_CHAR(12.5, 'FM99D99')", text("12,5")},
        {"TO_CHAR(12, 'FM99D99')", text("12,")},
        {"TO_CHAR(0, '999')", text("   0")},
        {"TO_CHAR(5, '999900D00')", text("     05,00")},
        {"TO_CHAR(1234.5, '9,999.99')", text(" 1,234.50")},
        {"TO_CHAR(-5, 'S99')", text(" -5")},
        {"TO_CHAR(5, '99MI')", text(" 5 ")},
        {"TO_CHAR(NULL, '00')", null},
    });
}

// One statement formats many rows with one mask: each row gets its own value's text, however
// the rows repeat or alternate (an integer and the same real value included).
TEST_F(Expressions, ToCharOverManyRowsFormatsEachRowsValue) {
    // v has no declared type, so SQLite applies no conversion and keeps 2 as an integer and 2.0 as
    // a real. Both must format alike.
    db.exec(str("CREATE TABLE hours (seq INTEGER, v)"));
    db.exec(str("INSERT INTO hours VALUES (1, 26.3), (2, 26.3), (3, 2), (4, 2.0), (5, 26.3), "
                "(6, NULL), (7, -0.5), (8, 26.3)"));
    db.catalog().addTable(str("HOURS"),
                          {{str("SEQ"), str("NUMBER(3)")}, {str("V"), str("NUMBER")}});
    // Two masks work in the same statement, so a text kept for one must not show up under the
    // other. The order by SEQ makes the comparison by position valid.
    const auto out =
        db.query(str("SELECT TO_CHAR(V, 'FM999900D00'), REPLACE(TO_CHAR(V, 'FM990D0'), ',', ':') "
                     "FROM HOURS ORDER BY SEQ"));
    const std::vector<std::pair<QVariant, QVariant>> expected = {
        {text("26,30"), text("26:3")},  {text("26,30"), text("26:3")}, {text("02,00"), text("2:0")},
        {text("02,00"), text("2:0")},   {text("26,30"), text("26:3")}, {null, null},
        {text("-00,50"), text("-0:5")}, {text("26,30"), text("26:3")}};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i][0], expected[i].first);
        EXPECT_EQ(out[i][1], expected[i].second);
    }
}

// Concatenation, REPLACE and TRIM on accented text and on numbers, which the server turns
// into text in its own form first.
TEST_F(Expressions, TextFunctionsKeepAccentedTextAndNumberText) {
    // A NULL search text leaves REPLACE's input unchanged, whereas a NULL trim set makes LTRIM
    // return NULL. LTRIM and RTRIM work on one end only, so 'ããabcã' keeps its last letter.
    check({
        {"'Câmara ' || 12.5 || ' - ' || -3 || NULL || ' ç'", text("Câmara 12,5 - -3 ç")},
        {"NULL || ''", null},
        {"REPLACE('ação e ação', 'çã', 'c')", text("aco e aco")},
        {"REPLACE('aXbXc', 'X')", text("abc")},
        {"REPLACE('XX', 'X')", null},
        {"REPLACE('abc', NULL, 'x')", text("abc")},
        {"REPLACE(NULL, 'a', 'b')", null},
        {"REPLACE(12.5, ',', ':')", text("12:5")},
        {"REPLACE('ééé', 'é', 'e')", text("eee")},
        {"TRIM('  São Paulo  ')", text("São Paulo")},
        {"LTRIM('ããabcã', 'ã')", text("abcã")},
        {"RTRIM('Maturação..', '.')", text("Maturação")},
        {"TRIM(' ')", null},
        {"LTRIM(' 5', NULL)", null},
    });
}

// Without a mask, TO_CHAR and TO_DATE use the session's DD/MM/YYYY. FM removes leading zeros,
// giving 5/3/26. Adding 1 to a date moves it one day, and subtracting two dates gives the number
// of days as a number, not a date.
TEST_F(Expressions, ToCharOfTextAndDates) {
    check({
        {"TO_CHAR('abc')", text("abc")},
        {"TO_CHAR(12)", text("12")},
        {"TO_CHAR(2.5)", text("2,5")},
        {"TO_CHAR(0.5)", text(",5")},
        {"TO_CHAR(DATE '2026-12-15', 'DD/MM/YYYY')", text("15/12/2026")},
        {"TO_CHAR(DATE '2026-12-15')", text("15/12/2026")},
        {"TO_CHAR(DATE '2026-03-05', 'FMDD/MM/YY Mon')", text("5/3/26 Mar")},
        {"TO_CHAR(TO_DATE('15/12/2026 13:45', 'DD/MM/YYYY HH24:MI'), 'HH24:MI:SS')",
         text("13:45:00")},
        {"TO_CHAR(TO_DATE('15/12/2026'), 'YYYY-MM-DD')", text("2026-12-15")},
        {"TO_CHAR(TRUNC(TO_DATE('15/12/2026 13:45', 'DD/MM/YYYY HH24:MI')), 'HH24:MI')",
         text("00:00")},
        {"TO_CHAR(DATE '2026-12-15' + 1)", text("16/12/2026")},
        {"DATE '2026-12-15' - DATE '2026-12-10'", QVariant(5)},
    });
}

// SYSDATE is only compared with a date long past, so the result does not depend on the day of the
// run.
TEST_F(Expressions, UserAndSysdate) {
    check({
        {"USER", text("OPERADOR")},
        {"TRIM(USER)", text("OPERADOR")},
        {"CASE WHEN SYSDATE > DATE '2000-01-01' THEN 1 ELSE 0 END", QVariant(1)},
    });
}

// Text is converted when the other side is a number or a date. Two texts compare character by
// character, so '10' > '9' is false while '10' > 9 is true.
TEST_F(Expressions, ComparisonsConvertTextToNumbersAndDates) {
    check({
        {"CASE WHEN 10 = '10' THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN '10' > 9 THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN '10' > '9' THEN 1 ELSE 0 END", QVariant(0)},
        {"CASE WHEN DATE '2026-12-15' = '15/12/2026' THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN DATE '2026-12-15' < '1/1/2027' THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN 5 BETWEEN '1' AND '10' THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN 3 IN ('1', '3') THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN NULL = NULL THEN 1 ELSE 0 END", QVariant(0)},
        {"CASE 2 WHEN 1 THEN 'um' WHEN 2 THEN 'dois' END", text("dois")},
        {"CASE WHEN 1 = 2 THEN 'a' END", null},
        {"NVL2(NULL, 'a', 'b')", text("b")},
        {"COALESCE(NULL, '', 'c')", text("c")},
        {"NULLIF(1, 1)", null},
    });
}

// SQLite's LIKE ignores case for ASCII letters by default, which the first case rules out. Numbers
// and dates are matched in the session's text form, so 12.5 is '12,5'. An empty pattern is NULL
// and matches nothing.
TEST_F(Expressions, LikeIsCaseSensitiveAndReadsNumbersAsText) {
    check({
        {"CASE WHEN 'Abc' LIKE 'a%' THEN 1 ELSE 0 END", QVariant(0)},
        {"CASE WHEN 'abc' LIKE 'a_c' THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN 'ação' LIKE '_ç%' THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN '50%' LIKE '50\\%' ESCAPE '\\' THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN '501' LIKE '50\\%' ESCAPE '\\' THEN 1 ELSE 0 END", QVariant(0)},
        {"CASE WHEN 12.5 LIKE '12,%' THEN 1 ELSE 0 END", QVariant(1)},
        {"CASE WHEN 'abc' LIKE '' THEN 1 ELSE 0 END", QVariant(0)},
        {"CASE WHEN 'abc' NOT LIKE '%b%' THEN 1 ELSE 0 END", QVariant(0)},
        {"CASE WHEN DATE '2026-12-15' LIKE '15/12%' THEN 1 ELSE 0 END", QVariant(1)},
    });
}

// These expressions are well formed and fail only when evaluated. The date cases separate a day
// the month lacks, a month above 12, and text left over after the format has been read.
TEST_F(Expressions, RunTimeErrorsCarryTheServerCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"1/0", "ORA-01476"},
        {"'abc' + 1", "ORA-01722"},
        {"TO_NUMBER('1.5')", "ORA-01722"},
        {"CASE WHEN 5 = 'cinco' THEN 1 END", "ORA-01722"},
        {"CASE WHEN DATE '2026-12-15' = '31/02/2026' THEN 1 END", "ORA-01839"},
        {"CASE WHEN DATE '2026-12-15' = '15/13/2026' THEN 1 END", "ORA-01843"},
        {"CASE WHEN DATE '2026-12-15' = '15/12/2026 10:00' THEN 1 END", "ORA-01830"},
        {"CASE WHEN 'a' LIKE 'a\\' ESCAPE '\\' THEN 1 END", "ORA-01424"},
    };
    for (const auto& [expr, code] : cases) {
        SCOPED_TRACE(expr);
        try {
            eval(expr);
            // Reached when the expression gave a value; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            // Only the code at the start is pinned, so the rest of the message may change. On
            // failure the translated SQL is shown beside it.
            EXPECT_TRUE(e.message().startsWith(str(code)))
                << e.message().toStdString() << " / "
                << db.translator()
                       .translate(str("SELECT ") + str(expr) + str(" FROM DUAL"))
                       .sql.toStdString();
        }
    }
    // The counterpart of TO_NUMBER('1.5') above: with the session's comma the same number is read.
    EXPECT_EQ(eval("TO_NUMBER('1,5')"), QVariant(1.5));
}

} // namespace
} // namespace plantdb::dialect::test
