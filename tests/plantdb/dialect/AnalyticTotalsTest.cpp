// Analytic aggregates under DISTINCT: the value of each row is its partition's total taken
// before DISTINCT removes rows, however the adapter computes it. The shapes are those of
// the openings statement: a join, DISTINCT, a count per chamber halved, an outer ORDER BY.

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace plantdb::dialect::test {
namespace {

QString str(const char* s) {
    return QString::fromUtf8(s);
}
QVariant text(const char* s) {
    return QVariant(QString::fromUtf8(s));
}
const QVariant null;

// Chambers 'c1' (openings 11 and 10, in that order), 'c2' (opening 20) and two unnamed
// chambers (openings 30 and 40): the unnamed ones are one partition. Each opening holds
// pieces of one or two sides; opening 40 has a worker no entity row matches.
class AnalyticTotals : public ::testing::Test {
protected:
    void SetUp() override {
        db.catalog().addTable(
            str("T.CAMARA"), {{str("ID"), str("NUMBER(9,0)")}, {str("NOME"), str("VARCHAR2(20)")}});
        db.catalog().addTable(str("T.ABERTURA"), {{str("ID"), str("NUMBER(9,0)")},
                                                  {str("CAMARA_ID"), str("NUMBER(9,0)")},
                                                  {str("FUNCIONARIO"), str("NUMBER(9,0)")}});
        db.catalog().addTable(str("T.PECA"), {{str("ABERTURA_ID"), str("NUMBER(9,0)")},
                                              {str("LADO"), str("VARCHAR2(1)")},
                                              {str("PH"), str("NUMBER(4,2)")}});
        db.catalog().addTable(
            str("T.PESSOA"), {{str("ID"), str("NUMBER(9,0)")}, {str("NOME"), str("VARCHAR2(20)")}});
        db.createTables();
        db.exec(str("INSERT INTO T__CAMARA VALUES (1,'c1'),(2,'c2'),(3,NULL),(4,NULL)"));
        db.exec(str("INSERT INTO T__ABERTURA VALUES (11,1,7),(10,1,8),(20,2,7),(30,3,7),"
                    "(40,4,9)"));
        db.exec(str("INSERT INTO T__PESSOA VALUES (7,'Ana'),(8,'Rui')"));
        db.exec(str("INSERT INTO T__PECA VALUES "
                    "(11,'A',5.6),(11,'B',5.7),(11,'A',5.9),(11,'B',6.0),"
                    "(10,'A',5.5),(10,'B',5.8),"
                    "(20,'A',6.2),(20,'B',6.3),"
                    "(30,'A',5.4),(30,'B',NULL),(40,'A',6.4),(40,'B',6.5)"));
    }
    std::vector<Row> rows(const char* sql) { return db.query(str(sql)); }
    bool windowLeftToSqlite(const char* sql) {
        return db.translator().translate(str(sql)).sql.contains(str(" OVER ("));
    }
    TestDatabase db;
};

TEST_F(AnalyticTotals, WholePartitionTotalsCountEveryRowBeforeDistinct) {
    // The openings statement's shape: per opening, the chamber's pieces halved and its
    // highest pH; the two openings of 'c1' stay in the order the join meets them.
    const char* report =
        "SELECT * FROM (SELECT DISTINCT A.*, C.NOME CAMARA, P2.NOME PESSOA, "
        "(COUNT(*) OVER (PARTITION BY C.NOME ORDER BY C.NOME))/2 METADE, "
        "MAX(P.PH) OVER (PARTITION BY C.NOME) MAIOR "
        "FROM T.ABERTURA A, T.CAMARA C, T.PECA P, T.PESSOA P2 "
        "WHERE A.CAMARA_ID = C.ID AND P.ABERTURA_ID = A.ID AND A.FUNCIONARIO = P2.ID (+)) "
        "ORDER BY CAMARA";
    EXPECT_EQ(rows(report), (std::vector<Row>{{11, 1, 7, text("c1"), text("Ana"), 3, 6.0},
                                              {10, 1, 8, text("c1"), text("Rui"), 3, 6.0},
                                              {20, 2, 7, text("c2"), text("Ana"), 1, 6.3},
                                              {30, 3, 7, null, text("Ana"), 2, 6.5},
                                              {40, 4, 9, null, null, 2, 6.5}}));
    EXPECT_FALSE(windowLeftToSqlite(report));

    struct Case {
        const char* sql;
        std::vector<Row> expected;
        bool keepsWindow; // a frame that is not the whole partition stays SQLite's window
    };
    const Case cases[] = {
        // Two partitions, and the total of the whole result.
        {"SELECT DISTINCT P.ABERTURA_ID, COUNT(*) OVER (PARTITION BY A.CAMARA_ID) NC, "
         "COUNT(P.PH) OVER (PARTITION BY A.ID) NP, MIN(P.PH) OVER () M "
         "FROM T.ABERTURA A, T.PECA P WHERE P.ABERTURA_ID = A.ID ORDER BY 1",
         {{10, 6, 2, 5.4}, {11, 6, 4, 5.4}, {20, 2, 2, 5.4}, {30, 2, 1, 5.4}, {40, 2, 2, 5.4}},
         false},
        // Rows that differ only in their partition are one row when their totals agree.
        {"SELECT * FROM (SELECT DISTINCT P.LADO, COUNT(*) OVER (PARTITION BY P.ABERTURA_ID) N "
         "FROM T.PECA P) ORDER BY LADO, N",
         {{text("A"), 2}, {text("A"), 4}, {text("B"), 2}, {text("B"), 4}},
         false},
        // Values computed from the columns, a sub-query reading the row, ORDER BY a column
        // named with its table.
        {"SELECT DISTINCT C.NOME || '/' || A.CAMARA_ID X, (SELECT COUNT(*) FROM T.PECA Q "
         "WHERE Q.ABERTURA_ID = A.ID AND Q.LADO = 'A') NA, "
         "COUNT(*) OVER (PARTITION BY A.CAMARA_ID) N "
         "FROM T.ABERTURA A, T.CAMARA C WHERE A.CAMARA_ID = C.ID ORDER BY X, NA",
         {{text("/3"), 1, 1},
          {text("/4"), 1, 1},
          {text("c1/1"), 1, 2},
          {text("c1/1"), 2, 2},
          {text("c2/2"), 1, 1}},
         false},
        {"SELECT DISTINCT A.CAMARA_ID, COUNT(*) OVER (PARTITION BY A.CAMARA_ID) N "
         "FROM T.ABERTURA A ORDER BY A.CAMARA_ID DESC",
         {{4, 1}, {3, 1}, {2, 1}, {1, 2}},
         false},
        // The highest value of a partition key over its partition is the key itself; read
        // through a derived table, whose select keeps SQLite's window for the count.
        {"SELECT DISTINCT Q.ABERTURA_ID, MAX(Q.ABERTURA_ID) OVER (PARTITION BY Q.LADO, "
         "Q.ABERTURA_ID ORDER BY Q.ABERTURA_ID) M, COUNT(*) OVER (PARTITION BY Q.LADO) N "
         "FROM (SELECT * FROM T.PECA WHERE LADO = 'A') Q ORDER BY 1",
         {{10, 10, 6}, {11, 11, 6}, {20, 20, 6}, {30, 30, 6}, {40, 40, 6}},
         true},
        // Only analytic values selected; and a filter that leaves no row.
        {"SELECT DISTINCT COUNT(*) OVER () N, MAX(PH) OVER () M FROM T.PECA", {{12, 6.5}}, false},
        {"SELECT DISTINCT COUNT(*) OVER () N FROM T.PECA WHERE PH > 9", {}, false},
        // A running count (ORDER BY beyond the partition) and a column beside the analytic
        // value in one expression.
        {"SELECT * FROM (SELECT DISTINCT P.ABERTURA_ID, COUNT(*) OVER (PARTITION BY P.LADO "
         "ORDER BY P.ABERTURA_ID) N FROM T.PECA P WHERE P.LADO = 'A') ORDER BY 1",
         {{10, 1}, {11, 3}, {20, 4}, {30, 5}, {40, 6}},
         true},
        {"SELECT * FROM (SELECT DISTINCT P.ABERTURA_ID + COUNT(*) OVER (PARTITION BY "
         "P.ABERTURA_ID) X FROM T.PECA P) ORDER BY 1",
         {{12}, {15}, {22}, {32}, {42}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(rows(c.sql), c.expected);
        EXPECT_EQ(windowLeftToSqlite(c.sql), c.keepsWindow);
    }
}

} // namespace
} // namespace plantdb::dialect::test
