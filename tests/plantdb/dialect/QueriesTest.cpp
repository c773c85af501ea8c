// Query shapes: (+) outer joins, analytic functions under DISTINCT, DATE comparisons with
// text, SQLite's type affinity, result names and types, and constructs that must be refused.

#include "TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace plantdb::dialect::test {
namespace {

// The helpers repeat those of the expression tests; the unnamed namespace keeps each file's copy
// local, so equal names do not clash at link time.
QString str(const char* s) {
    return QString::fromUtf8(s);
}
QVariant text(const char* s) {
    return QVariant(QString::fromUtf8(s));
}
// Whole rows are compared with ==, so a NULL in a result has to equal this default QVariant.
const QVariant null;

// Three tables: A has the rows that must survive, B and C the optional ones.
class Joins : public ::testing::Test {
protected:
    // The order matters: createTables builds what the catalog lists, and the inserts need the
    // tables it made. Dialect queries name a table T.A, while exec speaks to SQLite directly and
    // uses T__A. A row 3 has no B, and B row 20 has no C, so each kind of missing partner occurs.
    void SetUp() override {
        db.catalog().addTable(
            str("T.A"), {{str("ID"), str("NUMBER(9,0)")}, {str("NOME"), str("VARCHAR2(20)")}});
        db.catalog().addTable(str("T.B"), {{str("ID"), str("NUMBER(9,0)")},
                                           {str("AID"), str("NUMBER(9,0)")},
                                           {str("KIND"), str("VARCHAR2(1)")}});
        db.catalog().addTable(str("T.C"),
                              {{str("BID"), str("NUMBER(9,0)")}, {str("V"), str("VARCHAR2(10)")}});
        db.createTables();
        db.exec(str("INSERT INTO T__A VALUES (1,'um'),(2,'dois'),(3,'tres')"));
        db.exec(str("INSERT INTO T__B VALUES (10,1,'x'),(20,2,'y')"));
        db.exec(str("INSERT INTO T__C VALUES (10,'c10')"));
    }
    std::vector<Row> rows(const char* sql) { return db.query(str(sql)); }
    TestDatabase db;
};

// The mark stands on the column of the table that may lack a row, and neither the side of = nor
// the FROM order changes its meaning. A row 3 has no B and must appear with NULL in all three
// spellings.
TEST_F(Joins, OptionalSideMarkedEitherWayRound) {
    const std::vector<Row> expected{{1, 10}, {2, 20}, {3, null}};
    EXPECT_EQ(rows("SELECT A.ID, B.ID FROM T.A A, T.B B WHERE A.ID = B.AID (+) ORDER BY A.ID"),
              expected);
    EXPECT_EQ(rows("SELECT A.ID, B.ID FROM T.A A, T.B B WHERE B.AID (+) = A.ID ORDER BY A.ID"),
              expected);
    // The optional table written first in FROM.
    EXPECT_EQ(rows("SELECT A.ID, B.ID FROM T.B B, T.A A WHERE B.AID(+)=A.ID ORDER BY 1"), expected);
}

// B row 10 has KIND 'x' and row 20 has 'y'. In the ON clause the test on 'x' stops row 20 from
// joining, and A row 2 stays with NULL; as a filter it removes A rows 2 and 3.
TEST_F(Joins, MarkedPredicatesGoInTheOnClauseTheOthersFilter) {
    // B.KIND(+) = 'x' only decides which B row joins; every A row stays.
    EXPECT_EQ(rows("SELECT A.ID, B.ID FROM T.A A, T.B B "
                   "WHERE A.ID = B.AID(+) AND B.KIND(+) = 'x' ORDER BY A.ID"),
              (std::vector<Row>{{1, 10}, {2, null}, {3, null}}));
    // Without (+) the same predicate filters the joined rows.
    EXPECT_EQ(rows("SELECT A.ID, B.ID FROM T.A A, T.B B "
                   "WHERE A.ID = B.AID(+) AND B.KIND = 'x' ORDER BY A.ID"),
              (std::vector<Row>{{1, 10}}));
    // The unmarked IS NULL runs after the join, so it finds the A rows without a partner. Placed
    // in the ON clause it would match no B row and let every A row through.
    EXPECT_EQ(rows("SELECT A.ID FROM T.A A, T.B B WHERE A.ID = B.AID(+) AND B.ID IS NULL"),
              (std::vector<Row>{{3}}));
}

// C hangs on B, which is itself optional. A row 3 has no B, so B.ID is NULL and no C can match; A
// row 2 has B 20 but no C. With C or B first in FROM, the translation has to join each optional
// table after the one it refers to.
TEST_F(Joins, ChainsOfOptionalTables) {
    const std::vector<Row> expected{{1, 10, text("c10")}, {2, 20, null}, {3, null, null}};
    EXPECT_EQ(rows("SELECT A.ID, B.ID, C.V FROM T.A A, T.B B, T.C C "
                   "WHERE A.ID = B.AID(+) AND B.ID = C.BID(+) ORDER BY A.ID"),
              expected);
    // Listed in another order, and written the other way round.
    EXPECT_EQ(rows("SELECT A.ID, B.ID, C.V FROM T.C C, T.B B, T.A A "
                   "WHERE C.BID(+) = B.ID AND B.AID(+) = A.ID ORDER BY A.ID"),
              expected);
    // SELECT * keeps the FROM order even though the optional tables move.
    EXPECT_EQ(db.columnNames(str("SELECT * FROM T.C C, T.A A WHERE C.BID(+) = A.ID")),
              (QStringList{str("BID"), str("V"), str("ID"), str("NOME")}));
}

// Both optional tables depend on A alone, and the unmarked side may be an expression: 1 * 10 finds
// C row 10, while 20 and 30 find nothing.
TEST_F(Joins, TwoOptionalTablesOnOneRow) {
    EXPECT_EQ(rows("SELECT A.ID, B.ID, C.V FROM T.A A, T.B B, T.C C "
                   "WHERE A.ID = B.AID(+) AND A.ID * 10 = C.BID(+) ORDER BY A.ID"),
              (std::vector<Row>{{1, 10, text("c10")}, {2, 20, null}, {3, null, null}}));
}

// In order: both sides of one predicate marked, a mark beside OR, a mark with an IN list, two
// tables each optional to the other, and a mark outside WHERE.
TEST_F(Joins, MisplacedMarksFailWithTheServerMessages) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT 1 FROM T.A A, T.B B WHERE A.ID(+) = B.AID(+)", "ORA-01468"},
        {"SELECT 1 FROM T.A A, T.B B WHERE A.ID = B.AID(+) OR A.ID = 1", "ORA-01719"},
        {"SELECT 1 FROM T.A A, T.B B WHERE B.AID(+) IN (1, 2)", "ORA-01719"},
        {"SELECT 1 FROM T.A A, T.B B WHERE A.ID(+) = B.AID AND B.ID(+) = A.ID", "ORA-01416"},
        {"SELECT A.ID(+) FROM T.A A", "ORA-30563"},
    };
    for (const auto& [sql, code] : cases) {
        SCOPED_TRACE(sql);
        try {
            // Translation alone must refuse these, so no statement is run and the error caught is
            // SyntaxError, not db::Error.
            db.translator().translate(str(sql));
            ADD_FAILURE() << "accepted";
        } catch (const SyntaxError& e) {
            EXPECT_TRUE(e.message().startsWith(str(code))) << e.message().toStdString();
        }
    }
}

// Tests over one table with two identical rows, for DISTINCT and window counts, and one NULL in
// PH, for sorting and aggregates. SetUp leaves the session formats alone; tests that read dates or
// decimals as text call sessionSetUp themselves.
class Queries : public ::testing::Test {
protected:
    void SetUp() override {
        db.catalog().addTable(str("T.ITEM"), {{str("GRUPO"), str("VARCHAR2(10)")},
                                              {str("LOTE"), str("NUMBER(4,0)")},
                                              {str("DIA"), str("DATE")},
                                              {str("PH"), str("NUMBER(4,2)")}});
        db.createTables();
        // Dates are inserted in the form the SQLite table holds, year first and with the time, not
        // in the session's format.
        db.exec(str("INSERT INTO T__ITEM VALUES "
                    "('a', 1, '2026-12-15 00:00:00', 5.8),"
                    "('a', 1, '2026-12-15 00:00:00', 5.8),"
                    "('a', 2, '2026-12-15 00:00:00', 6.1),"
                    "('b', 3, '2026-12-16 00:00:00', NULL)"));
    }
    TestDatabase db;
};

// Group a has three rows, two of them equal. The window counts all three before DISTINCT merges
// the equal ones, so N is 3 and not 2. Ordering the window by its own partition column makes all
// rows of a group peers, so the running count is already the full count.
TEST_F(Queries, AnalyticFunctionsCountRowsBeforeDistinct) {
    const QString sql = str("SELECT DISTINCT GRUPO, LOTE, "
                            "COUNT(*) OVER (PARTITION BY GRUPO ORDER BY GRUPO) N, "
                            "MAX(LOTE) OVER (PARTITION BY GRUPO) M "
                            "FROM T.ITEM ORDER BY GRUPO, LOTE DESC");
    EXPECT_EQ(db.query(sql),
              (std::vector<Row>{{text("a"), 2, 3, 2}, {text("a"), 1, 3, 2}, {text("b"), 3, 1, 3}}));
    EXPECT_EQ(db.columnNames(sql), (QStringList{str("GRUPO"), str("LOTE"), str("N"), str("M")}));
    // ORDER BY of a DISTINCT query names selected expressions only.
    try {
        db.translator().translate(
            str("SELECT DISTINCT GRUPO, COUNT(*) OVER () N FROM T.ITEM ORDER BY LOTE"));
        // FAIL leaves the test at once, so if the query is accepted the checks below do not run.
        FAIL();
    } catch (const SyntaxError& e) {
        EXPECT_TRUE(e.message().startsWith(str("ORA-01791")));
    }
    // A window ordered by a column sorts NULL last, as the server does.
    EXPECT_EQ(db.query(str("SELECT PH, COUNT(*) OVER (ORDER BY PH) FROM T.ITEM ORDER BY PH")),
              (std::vector<Row>{{5.8, 2}, {5.8, 2}, {6.1, 3}, {null, 4}}));
    // The total over the whole result.
    EXPECT_EQ(db.query(str("SELECT GRUPO, SUM(LOTE) OVER () T FROM T.ITEM WHERE LOTE = 3")),
              (std::vector<Row>{{text("b"), 3}}));
}

// SQLite takes NULL as the smallest value and would put it first when ascending, so the
// translation has to state the position of NULL. An explicit NULLS FIRST still wins over the
// default.
TEST_F(Queries, NullsSortLastAscendingAndFirstDescending) {
    EXPECT_EQ(db.query(str("SELECT PH FROM T.ITEM ORDER BY PH")),
              (std::vector<Row>{{5.8}, {5.8}, {6.1}, {null}}));
    EXPECT_EQ(db.query(str("SELECT PH FROM T.ITEM ORDER BY PH DESC")),
              (std::vector<Row>{{null}, {6.1}, {5.8}, {5.8}}));
    EXPECT_EQ(db.query(str("SELECT PH FROM T.ITEM ORDER BY PH NULLS FIRST")),
              (std::vector<Row>{{null}, {5.8}, {5.8}, {6.1}}));
}

TEST_F(Queries, AnOuterSelectThatOnlyFiltersKeepsTheInnerOrder) {
    // Ordered by a column the inner select does not return, then filtered outside.
    const QString sql = str("SELECT X.* FROM (SELECT GRUPO, LOTE FROM T.ITEM ORDER BY PH DESC, "
                            "LOTE) X WHERE X.LOTE > 0");
    EXPECT_EQ(db.query(sql),
              (std::vector<Row>{{text("b"), 3}, {text("a"), 2}, {text("a"), 1}, {text("a"), 1}}));
    // The extra sort column carried out of the inner select must stay hidden, even though the
    // outer select asks for X.*.
    EXPECT_EQ(db.columnNames(sql), (QStringList{str("GRUPO"), str("LOTE")}));
    // PH is not returned by the inner select, so it travels under the made-up name ~o3. LOTE is
    // returned already and is sorted by its own name.
    EXPECT_TRUE(db.translator().translate(sql).sql.endsWith(
        str("ORDER BY \"X\".\"~o3\" DESC NULLS FIRST, \"X\".\"LOTE\" ASC NULLS LAST")))
        << db.translator().translate(sql).sql.toStdString();
    // Two levels of filtering keep it too.
    EXPECT_EQ(db.query(str("SELECT * FROM (SELECT X.LOTE FROM (SELECT LOTE FROM T.ITEM ORDER BY "
                           "LOTE DESC) X) Y WHERE Y.LOTE < 3")),
              (std::vector<Row>{{2}, {1}, {1}}));
}

// A select expression is accepted when it matches a grouped expression as a whole, is built from
// grouped ones, or is an aggregate. Group b has only a NULL PH, so its MAX is NULL.
TEST_F(Queries, GroupedSelectsShowOnlyGroupedExpressions) {
    EXPECT_EQ(
        db.query(str("SELECT GRUPO, COUNT(*), MAX(PH) FROM T.ITEM GROUP BY GRUPO ORDER BY GRUPO")),
        (std::vector<Row>{{text("a"), 3, 6.1}, {text("b"), 1, null}}));
    // The DECODE is recognised as the same expression in both places. Group a sums 1 + 1 + 2 = 4
    // and passes HAVING; group b sums 3 and does not.
    EXPECT_EQ(db.query(str("SELECT DECODE(GRUPO, 'a', 1, 2) G, SUM(LOTE) FROM T.ITEM "
                           "GROUP BY DECODE(GRUPO, 'a', 1, 2) HAVING SUM(LOTE) > 3")),
              (std::vector<Row>{{1, 4}}));
    // An aggregate without GROUP BY gives one row, and arithmetic around it is allowed: 4 rows
    // plus 1.
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) + 1 FROM T.ITEM")), QVariant(5));
    // Without GROUP BY, mixing a plain column with an aggregate has its own code. With GROUP BY,
    // the select list, the star, HAVING and ORDER BY are all checked for columns that are not
    // grouped, also inside a larger expression.
    const std::pair<const char*, const char*> errors[] = {
        {"SELECT GRUPO, COUNT(*) FROM T.ITEM", "ORA-00937"},
        {"SELECT GRUPO, LOTE, COUNT(*) FROM T.ITEM GROUP BY GRUPO", "ORA-00979"},
        {"SELECT * FROM T.ITEM GROUP BY GRUPO", "ORA-00979"},
        {"SELECT GRUPO FROM T.ITEM GROUP BY GRUPO HAVING LOTE > 1", "ORA-00979"},
        {"SELECT GRUPO FROM T.ITEM GROUP BY GRUPO ORDER BY LOTE", "ORA-00979"},
        {"SELECT UPPER(GRUPO) || LOTE FROM T.ITEM GROUP BY GRUPO", "ORA-00979"},
    };
    for (const auto& [sql, code] : errors) {
        SCOPED_TRACE(sql);
        try {
            db.translator().translate(str(sql));
            ADD_FAILURE() << "accepted";
        } catch (const SyntaxError& e) {
            EXPECT_TRUE(e.message().startsWith(str(code))) << e.message().toStdString();
        }
    }
    // A scalar sub-query that finds several rows is an error, not its first row.
    EXPECT_EQ(db.scalar(str("SELECT (SELECT LOTE FROM T.ITEM WHERE GRUPO = 'b') FROM DUAL")),
              QVariant(3));
    // No row found is not an error: the sub-query gives NULL.
    EXPECT_TRUE(
        db.scalar(str("SELECT (SELECT LOTE FROM T.ITEM WHERE GRUPO = 'c') FROM DUAL")).isNull());
    try {
        // Group a has three rows. SQLite by itself would take the first, and the number of rows is
        // known only while the statement runs, so the error is a db::Error and not a SyntaxError.
        db.scalar(str("SELECT (SELECT LOTE FROM T.ITEM WHERE GRUPO = 'a') FROM DUAL"));
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(str("ORA-01427"))) << e.message().toStdString();
    }
}

// DIA is a date and the literal is text, so the literal has to be read in the session's format
// before comparing. Three rows fall on the 15th and one on the 16th.
TEST_F(Queries, DateColumnsCompareWithDayMonthYearText) {
    db.sessionSetUp();
    const char* count = "SELECT COUNT(*) FROM T.ITEM WHERE DIA = ";
    EXPECT_EQ(db.scalar(str(count) + str("'15/12/2026'")), QVariant(3));
    EXPECT_EQ(db.scalar(str(count) + str("'16/12/2026'")), QVariant(1));
    // The same conversion with the text on the left and an ordering comparison: the three rows of
    // the 15th come before the 16th.
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM T.ITEM WHERE '16/12/2026' > DIA")), QVariant(3));
    // Bound parameters: text in the session's format, or a date-time from the driver.
    const QString byParam = str("SELECT COUNT(*) FROM T.ITEM WHERE DIA = :DIA");
    // The statement text is the same for the three bindings, so how the parameter is converted has
    // to depend on the value bound.
    EXPECT_EQ(db.scalar(byParam, {{str("DIA"), str("15/12/2026")}}), QVariant(3));
    EXPECT_EQ(db.scalar(byParam, {{str("DIA"), QDateTime(QDate(2026, 12, 16), QTime(0, 0))}}),
              QVariant(1));
    // Comparing with NULL is unknown for each row, so the count is 0 and no error is raised.
    EXPECT_EQ(db.scalar(byParam, {{str("DIA"), QVariant()}}), QVariant(0));
    // A quote doubled inside the date text is not a date.
    EXPECT_THROW(db.scalar(str(count) + str("'15/12/2026'''")), db::Error);
    // Before the set-up the session reads the server's default format.
    TestDatabase fresh;
    fresh.catalog().addTable(str("T.ITEM"), {{str("DIA"), str("DATE")}});
    fresh.createTables();
    fresh.exec(str("INSERT INTO T__ITEM VALUES ('2026-12-15 00:00:00')"));
    EXPECT_EQ(fresh.scalar(str("SELECT COUNT(*) FROM T.ITEM WHERE DIA = '15-DEC-26'")),
              QVariant(1));
    // Day, month and year in figures do not fit the default format, so the comparison fails
    // instead of quietly finding no rows.
    EXPECT_THROW(fresh.scalar(str("SELECT COUNT(*) FROM T.ITEM WHERE DIA = '15/12/2026'")),
                 db::Error);
}

// A staged list looked up in an index (the driver's CLAUSULA_IN has one on its key and
// text) is asked differently from one gathered first; in every place a condition can
// stand, under NOT too, and with rows whose key or text is null, the rows are the same.
TEST(StagedLists, LookedUpInAnIndexTheyKeepTheirRows) {
    // Both databases get the same rows and the same questions; the one without the index serves as
    // the reference.
    TestDatabase plain;
    TestDatabase indexed(true);
    // The staging table is made with the database; its index is added as the driver has it.
    indexed.catalog().addIndex(str("ZERIM.CLAUSULA_IN"),
                               {str("CHAVE"), str("CARACTER"), str("NUMERO")});
    // The catalog entry and this index have to list the same columns in the same order: the first
    // describes the index to the translator, the second is what SQLite can really use. CHAVE comes
    // first, then CARACTER, so a key and a text together find an entry directly.
    indexed.exec(str("CREATE INDEX temp.ZERIM__CLAUSULA_IN_I1 ON ZERIM__CLAUSULA_IN "
                     "(CHAVE, CARACTER, NUMERO)"));
    for (TestDatabase* db : {&plain, &indexed}) {
        db->catalog().addTable(str("T.ITEM"), {{str("GRUPO"), str("VARCHAR2(10)")},
                                               {str("LOTE"), str("NUMBER(4,0)")}});
        db->createTables();
        db->sessionSetUp();
        // The row with a NULL group tests the other side of IN: its comparison is unknown, unless
        // the list is empty.
        db->exec(str("INSERT INTO T__ITEM VALUES ('a', 1), ('b', 2), ('c', 3), (NULL, 4)"));
        const QString ins =
            str("INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:C, :N, :T)");
        // The five rows cover the awkward lists: the same text twice under key 5, a key 6 that no
        // condition asks for, a NULL text under key 7, and a NULL key whose text 'c' must not turn
        // up in any list.
        db->query(ins, {{str("C"), 5}, {str("N"), 1}, {str("T"), str("a")}});
        db->query(ins, {{str("C"), 5}, {str("N"), 1}, {str("T"), str("a")}});
        db->query(ins, {{str("C"), 6}, {str("N"), 1}, {str("T"), str("b")}});
        db->query(ins, {{str("C"), 7}, {str("N"), 1}, {str("T"), QVariant()}});
        db->query(ins, {{str("C"), QVariant()}, {str("N"), 1}, {str("T"), str("c")}});
    }
    // For key 5 the list holds 'a' alone: true for group a, false for b and c, unknown for the
    // NULL group.
    const char* in5 = "GRUPO IN (SELECT CARACTER FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 5)";
    // For key 7 the list holds only NULL, so the test is unknown for every row and so is its
    // negation. The alias and the swapped sides check that the key is recognised in this spelling
    // too.
    const char* in7 = "GRUPO IN (SELECT C.CARACTER FROM ZERIM.CLAUSULA_IN C WHERE 7 = C.CHAVE)";
    // Nothing is staged under key 9. IN over an empty list is false, even for a NULL group, so NOT
    // of it keeps all four rows.
    const char* in9 = "GRUPO IN (SELECT CARACTER FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 9)";
    // False and unknown both drop a row in a plain WHERE, but NOT tells them apart: NOT false
    // keeps the row, NOT unknown does not. The CASE form turns unknown into 0, so with key 7 it
    // keeps all four rows. A lookup that gave false where the gathered list gives unknown would
    // show up in these cases.
    const QStringList conditions = {
        str(in5),
        str(in7),
        str(in9),
        str("%1 OR LOTE = 3").arg(str(in5)),
        str("LOTE > 0 AND (%1 OR %2)").arg(str(in5), str(in7)),
        str("NOT (%1)").arg(str(in5)),
        str("NOT (%1)").arg(str(in7)),
        str("NOT (%1)").arg(str(in9)),
        str("NOT (LOTE = 1 OR %1)").arg(str(in7)),
        str("GRUPO NOT IN (SELECT CARACTER FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 7)"),
        str("GRUPO NOT IN (SELECT CARACTER FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 5)"),
        str("(CASE WHEN %1 THEN 1 ELSE 0 END) = 0").arg(str(in7)),
    };
    for (const QString& condition : conditions) {
        SCOPED_TRACE(condition.toStdString());
        const QString sql = str("SELECT LOTE FROM T.ITEM WHERE %1 ORDER BY LOTE").arg(condition);
        // This checks only that the two agree; the rows themselves are pinned for one condition
        // further down.
        EXPECT_EQ(indexed.query(sql), plain.query(sql));
    }
    // In the select list no row is dropped, so the value of the condition is seen for each row.
    const QString listed = str("SELECT LOTE, CASE WHEN %1 THEN 1 ELSE 0 END FROM T.ITEM "
                               "ORDER BY LOTE")
                               .arg(str(in7));
    EXPECT_EQ(indexed.query(listed), plain.query(listed));
    // One row comes back although 'a' is staged twice under key 5: IN tests membership and does
    // not multiply rows as a join would.
    EXPECT_EQ(indexed.query(str("SELECT LOTE FROM T.ITEM WHERE %1").arg(str(in5))),
              (std::vector<Row>{{1}}));

    // Where the list is looked up, SQLite uses the index for it.
    const Translation& t =
        indexed.translator().translate(str("SELECT LOTE FROM T.ITEM WHERE %1").arg(str(in5)));
    // Equal rows do not prove that the index is used, so the plan is read too. SQLite writes FOR
    // IN-OPERATOR when it answers an IN directly from an index.
    const QStringList plan = indexed.planOf(t.sql);
    EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(str("FOR IN-OPERATOR")))
        << plan.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Queries, NumbersCompareWithStagedTextAndNumbersLikeTheServer) {
    // Needed for the last check, where '5,8' is a number only with the comma as decimal sign.
    db.sessionSetUp();
    const QString ins =
        str("INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:C, :N, :T)");
    db.query(ins, {{str("C"), 4}, {str("N"), 2.0}, {str("T"), QVariant()}});       // a float key
    db.query(ins, {{str("C"), 5}, {str("N"), QVariant()}, {str("T"), str("03")}}); // text '03'
    // Text that is no number sits under a key of its own, so it stays out of the lists for keys 4
    // and 5 and can fail only where key 6 is asked for.
    db.query(ins, {{str("C"), 6}, {str("N"), QVariant()}, {str("T"), str("a")}});
    // NUMBER column IN staged NUMERO: 2.0 matches the whole number 2.
    EXPECT_EQ(db.query(str("SELECT DISTINCT LOTE FROM T.ITEM WHERE LOTE IN "
                           "(SELECT NUMERO FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 4)")),
              (std::vector<Row>{{2}}));
    // NUMBER column against staged text: the text converts to a number ('03' is 3).
    EXPECT_EQ(db.query(str("SELECT DISTINCT LOTE FROM T.ITEM WHERE LOTE IN "
                           "(SELECT CARACTER FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 5)")),
              (std::vector<Row>{{3}}));
    // Text against text stays text: '03' is not '3'.
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN C WHERE C.CARACTER = '3'")),
              QVariant(0));
    // Text that is no number fails, as on the server.
    EXPECT_THROW(db.query(str("SELECT LOTE FROM T.ITEM WHERE LOTE IN "
                              "(SELECT CARACTER FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 6)")),
                 db::Error);
    // A parameter bound as text compares with a NUMBER column as a number.
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM T.ITEM WHERE LOTE = :L"), {{str("L"), str("1")}}),
              QVariant(2));
    // No column takes part, so the condition holds for all four rows or for none. The text '2' has
    // to be read as a number to equal 2.
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM T.ITEM WHERE :S = 2"), {{str("S"), str("2")}}),
              QVariant(4));
    // The same statement again with a double bound, so the conversion cannot be settled once by
    // the type of the first value.
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM T.ITEM WHERE :S = 2"), {{str("S"), 2.0}}),
              QVariant(4));
    // A decimal NUMBER column against a literal.
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM T.ITEM WHERE PH = '5,8'")), QVariant(2));
}

// An unquoted name comes back in capitals and a quoted alias keeps its case. An expression without
// an alias is named by its own text, in capitals and with the blanks removed, as in
// COUNT(*)OVER().
TEST_F(Queries, ResultColumnsCarryTheServerNamesAndTypes) {
    const QString sql = str("select grupo, lote \"Lote\", ph valor, count(*) over () , "
                            "to_char(lote, '00'), dia, nvl(ph, 0) from t.item");
    EXPECT_EQ(db.columnNames(sql),
              (QStringList{str("GRUPO"), str("Lote"), str("VALOR"), str("COUNT(*)OVER()"),
                           str("TO_CHAR(LOTE,'00')"), str("DIA"), str("NVL(PH,0)")}));
    const Translation& t = db.translator().translate(sql);
    // A fatal check, because the lines below index the list directly.
    ASSERT_EQ(t.resultTypes.size(), 7u);
    // Plain columns carry the type declared in the catalog, with length, precision and scale, also
    // under an alias; calls take the type of their result.
    EXPECT_EQ(t.resultTypes[0]->kind, ColumnType::Kind::Text);
    EXPECT_EQ(t.resultTypes[0]->length, 10);
    EXPECT_EQ(t.resultTypes[1]->kind, ColumnType::Kind::Number);
    EXPECT_EQ(t.resultTypes[1]->precision, 4);
    EXPECT_EQ(t.resultTypes[2]->scale, 2);
    EXPECT_EQ(t.resultTypes[3]->kind, ColumnType::Kind::Number);
    EXPECT_EQ(t.resultTypes[4]->kind, ColumnType::Kind::Text);
    EXPECT_EQ(t.resultTypes[5]->kind, ColumnType::Kind::Date);
    EXPECT_EQ(t.resultTypes[6]->kind, ColumnType::Kind::Number);
    // Through sub-queries and stars.
    const QString nested = str("SELECT * FROM (SELECT T.*, 1 um FROM T.ITEM T) X WHERE X.UM = 1");
    EXPECT_EQ(db.columnNames(nested),
              (QStringList{str("GRUPO"), str("LOTE"), str("DIA"), str("PH"), str("UM")}));
    EXPECT_EQ(db.translator().translate(nested).resultTypes[2]->kind, ColumnType::Kind::Date);
    const Translation& unknown = db.translator().translate(str("SELECT :P X FROM DUAL"));
    // Nothing tells the type of a lone parameter, so its entry is empty. Code that reads
    // resultTypes has to test for that before using a value.
    EXPECT_FALSE(unknown.resultTypes[0].has_value());
    EXPECT_EQ(unknown.params, QStringList{str("P")});
}

// These names are also words of the language, and END closes a CASE as well. They must be read as
// columns when bare, after an alias and inside an expression: 1 + 2 gives 3.
TEST_F(Queries, ColumnsNamedLikeClauseWordsAreColumns) {
    db.catalog().addTable(str("T.K"), {{str("MODEL"), str("VARCHAR2(5)")},
                                       {str("WINDOW"), str("NUMBER")},
                                       {str("END"), str("NUMBER")}});
    // SetUp has already created T.ITEM, so this second call has to cope with tables that exist and
    // add only the new one.
    db.createTables();
    db.exec(str("INSERT INTO T__K VALUES ('m', 1, 2)"));
    EXPECT_EQ(db.query(str("SELECT MODEL, WINDOW + END FROM T.K K WHERE K.END = 2")),
              (std::vector<Row>{{text("m"), 3}}));
    EXPECT_EQ(db.columnNames(str("SELECT MODEL, WINDOW + END FROM T.K")),
              (QStringList{str("MODEL"), str("WINDOW+END")}));
}

// The ORDER BY after a set operation sorts the combined rows, not the last select: 3 comes from
// the first part and 2 from the second, yet 2 is listed first.
TEST_F(Queries, SetOperationsAndSubqueries) {
    EXPECT_EQ(db.query(str("SELECT LOTE FROM T.ITEM WHERE GRUPO = 'b' UNION ALL "
                           "SELECT LOTE FROM T.ITEM WHERE LOTE = 2 ORDER BY LOTE")),
              (std::vector<Row>{{2}, {3}}));
    // MINUS also removes duplicates, so LOTE values 1, 1, 2, 3 less 1 leave 2 and 3.
    EXPECT_EQ(db.query(str("SELECT LOTE FROM T.ITEM MINUS SELECT 1 FROM DUAL ORDER BY 1")),
              (std::vector<Row>{{2}, {3}}));
    // The sub-query depends on the outer row, and DISTINCT applies to its result: the three rows
    // of group a all give 2 and merge into one.
    EXPECT_EQ(db.query(str("SELECT DISTINCT (SELECT MAX(LOTE) FROM T.ITEM I2 WHERE I2.GRUPO = "
                           "I.GRUPO) M FROM T.ITEM I ORDER BY M")),
              (std::vector<Row>{{2}, {3}}));
    // Keeps the rows for which the group has no higher LOTE: 2 in group a and 3 in group b.
    EXPECT_EQ(db.query(str("SELECT GRUPO FROM T.ITEM I WHERE NOT EXISTS (SELECT 1 FROM T.ITEM "
                           "J WHERE J.GRUPO = I.GRUPO AND J.LOTE > I.LOTE)")),
              (std::vector<Row>{{text("a")}, {text("b")}}));
    // Inner aliases shadow outer ones; an unqualified name reaches the outer query.
    EXPECT_EQ(db.query(str("SELECT DISTINCT C.LOTE FROM T.ITEM C WHERE C.LOTE NOT IN (SELECT "
                           "NUMERO FROM ZERIM.CLAUSULA_IN C WHERE C.CHAVE = 1) AND EXISTS "
                           "(SELECT 1 FROM DUAL WHERE GRUPO = 'b')")),
              (std::vector<Row>{{3}}));
    // In order: columns of different types, different numbers of columns, an ORDER BY position
    // beyond the select list, and a sub-query with two columns where one value is expected, first
    // as a scalar and then after IN.
    const std::pair<const char*, const char*> errors[] = {
        {"SELECT LOTE FROM T.ITEM UNION ALL SELECT GRUPO FROM T.ITEM", "ORA-01790"},
        {"SELECT LOTE FROM T.ITEM UNION SELECT LOTE, 1 FROM T.ITEM", "ORA-01789"},
        {"SELECT LOTE FROM T.ITEM UNION SELECT LOTE FROM T.ITEM ORDER BY 2", "ORA-01785"},
        {"SELECT (SELECT LOTE, PH FROM T.ITEM) FROM DUAL", "ORA-00913"},
        {"SELECT LOTE FROM T.ITEM WHERE LOTE IN (SELECT LOTE, PH FROM T.ITEM)", "ORA-00913"},
    };
    for (const auto& [sql, code] : errors) {
        SCOPED_TRACE(sql);
        try {
            // Only the translation is called, so these errors have to be found from the catalog's
            // types and the shape of the query, before any row is read.
            db.translator().translate(str(sql));
            ADD_FAILURE() << "accepted";
        } catch (const SyntaxError& e) {
            EXPECT_TRUE(e.message().startsWith(str(code))) << e.message().toStdString();
        }
    }
}

} // namespace
} // namespace plantdb::dialect::test
