// What the adapter does not know fails with an error naming it; malformed or invalid text
// fails with the server's message. Never a wrong answer.

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace plantdb::dialect::test {
namespace {

QString str(const char* s) {
    return QString::fromUtf8(s);
}

class Refusals : public ::testing::Test {
protected:
    void SetUp() override {
        db.catalog().addTable(
            str("T.A"), {{str("ID"), str("NUMBER(9,0)")}, {str("NOME"), str("VARCHAR2(20)")}});
        db.catalog().addTable(str("T.B"), {{str("AID"), str("NUMBER(9,0)")}});
        db.createTables();
    }
    TestDatabase db;
};

TEST_F(Refusals, UnknownConstructsAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT ROWNUM FROM DUAL", "ROWNUM"},
        {"SELECT ID FROM T.A WHERE ROWNUM <= 10", "ROWNUM"},
        {"SELECT 1 FROM DUAL CONNECT BY LEVEL < 3", "CONNECT BY"},
        {"SELECT * FROM T.A A JOIN T.B B ON A.ID = B.AID", "ANSI JOIN"},
        {"SELECT * FROM T.A A LEFT OUTER JOIN T.B B ON A.ID = B.AID", "ANSI JOIN"},
        {"WITH X AS (SELECT 1 FROM DUAL) SELECT * FROM X", "WITH"},
        {"SELECT REGEXP_SUBSTR(NOME, 'a') FROM T.A", "REGEXP_SUBSTR"},
        {"SELECT GREATEST(1, 2) FROM DUAL", "GREATEST"},
        {"SELECT TO_CHAR(ID, 'L999') FROM T.A", "L999"},
        {"SELECT TO_CHAR(ID, '9.99EEEE') FROM T.A", "EEEE"},
        {"MERGE INTO T.A USING DUAL ON (1 = 1) WHEN MATCHED THEN UPDATE SET NOME = 'x'", "MERGE"},
        {"SELECT * FROM T.A FOR UPDATE", "FOR UPDATE"},
        {"SELECT CAST(ID AS VARCHAR2(10)) FROM T.A", "CAST"},
        {"SELECT SYSTIMESTAMP FROM DUAL", "SYSTIMESTAMP"},
        {"BEGIN ZERIM.SET_NLS_PARAMETERS; ZERIM.SET_NLS_PARAMETERS; END;", "more than one"},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "IF"},
        {"SELECT COUNT(*) OVER (ORDER BY ID ROWS UNBOUNDED PRECEDING) FROM T.A", "ROWS"},
        {"SELECT LISTAGG(NOME, ',') WITHIN GROUP (ORDER BY NOME) FROM T.A", "WITHIN GROUP"},
        {"SELECT LAG(ID) OVER (ORDER BY ID) FROM T.A", "LAG"},
        {"SELECT COUNT(DISTINCT NOME) OVER (PARTITION BY ID) FROM T.A", "DISTINCT"},
        {"SELECT * FROM T.A@REMOTO", "database link"},
        {"SELECT * FROM T.A WHERE (ID, NOME) IN (SELECT 1, 'a' FROM DUAL)", "expression list"},
        {"TRUNCATE TABLE T.A", "TRUNCATE"},
        {"SELECT TRIM(LEADING 'x' FROM NOME) FROM T.A", "TRIM"},
        {"SELECT * FROM T.A WHERE ID = ANY (1, 2)", "ANY"},
        {"SELECT ID FROM T.A WHERE ID = ?", "positional"},
        {"SET TRANSACTION READ ONLY", "SET TRANSACTION"},
        {"SELECT TIMESTAMP '2026-01-01 00:00:00' FROM DUAL", "TIMESTAMP"},
    };
    for (const auto& [sql, construct] : cases) {
        SCOPED_TRACE(sql);
        try {
            db.translator().translate(str(sql));
            ADD_FAILURE() << "accepted";
        } catch (const UnsupportedSql& e) {
            EXPECT_TRUE(e.construct().contains(str(construct))) << e.construct().toStdString();
            EXPECT_TRUE(e.message().contains(e.construct()));
        } catch (const db::Error& e) {
            ADD_FAILURE() << "not named as unsupported: " << e.message().toStdString();
        }
    }
}

TEST_F(Refusals, InvalidStatementsFailWithTheServerMessages) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT 1 FROM DUAL;", "ORA-00911: invalid character"},
        {"SELECT 1 FROM DUAL; DELETE ZERIM.CLAUSULA_IN", "ORA-00911: invalid character"},
        {"SELECT 'abc FROM DUAL", "ORA-01756: quoted string not properly terminated"},
        {"SELECT 1 FROM DUAL /* sem fim", "ORA-01742: comment not properly terminated"},
        {"SELECT \"X FROM DUAL", "ORA-01740: missing double quote in identifier"},
        {"SELECT 1 FROM", "ORA-00903: invalid table name"},
        {"SELECT FROM DUAL", "ORA-00936: missing expression"},
        {"SELECT 1 DUAL", "ORA-00923: FROM keyword not found where expected"},
        {"SELECT ID FROM NAO.EXISTE", "ORA-00942: table or view does not exist"},
        {"SELECT NAOEXISTE FROM DUAL", "ORA-00904: \"NAOEXISTE\": invalid identifier"},
        {"SELECT A.NADA FROM T.A A", "ORA-00904: \"A\".\"NADA\": invalid identifier"},
        {"SELECT \"id\" FROM T.A", "ORA-00904: \"id\": invalid identifier"},
        {"SELECT ID FROM T.A X, T.A Y", "ORA-00918: column ambiguously defined"},
        {"SELECT 1 FROM DUAL WHERE 1", "ORA-00920: invalid relational operator"},
        {"SELECT (1 FROM DUAL", "ORA-00907: missing right parenthesis"},
        {"SELECT 1 FROM DUAL GROUP 1", "ORA-00924: missing BY keyword"},
        {"SELECT 1 FROM T.A WHERE COUNT(*) > 1", "ORA-00934: group function is not allowed here"},
        {"SELECT 1 FROM T.A AS X", "ORA-00933: SQL command not properly ended"},
        {"SELECT 1 FROM DUAL X Y", "ORA-00933: SQL command not properly ended"},
        {"", "ORA-00900: invalid SQL statement"},
        {"   /* nada */ ", "ORA-00900: invalid SQL statement"},
        {"SELECT 1 FROM DUAL WHERE DATE '2026-13-01' IS NULL", "ORA-01861"},
        {"SELECT SYSDATE + SYSDATE FROM DUAL", "ORA-00932"},
        {"SELECT 1 FROM T.A WHERE ID = SYSDATE", "ORA-00932"},
        {"SELECT NVL(1) FROM DUAL", "ORA-00938"},
        {"SELECT SUBSTR('a', 1, 2, 3) FROM DUAL", "ORA-00939"},
        {"SELECT DECODE(1, 2) FROM DUAL", "ORA-00938"},
        {"SELECT 1 FROM DUAL WHERE 1 = 1 = 1", "ORA-00933"},
        {"INSERT INTO T.A (ID, NADA) VALUES (1, 2)", "ORA-00904: \"NADA\": invalid identifier"},
        {"INSERT INTO T.A (ID) VALUES (1, 2)", "ORA-00913: too many values"},
        {"INSERT INTO T.A (ID, NOME) VALUES (1)", "ORA-00947: not enough values"},
        {"INSERT INTO T.A (ID, ID) VALUES (1, 2)", "ORA-00957: duplicate column name"},
        {"DELETE NAO.EXISTE WHERE 1 = 1", "ORA-00942"},
        {"CASE", "ORA-00900"},
        {"SELECT CASE WHEN 1 = 1 THEN 1 ELSE 'a' END FROM DUAL", "ORA-00932"},
    };
    // A NUL anywhere, also inside a literal (a search word pasted with one).
    for (const QString& sql : {str("SELECT 'a") + QChar(0) + str("b' FROM DUAL"),
                               str("SELECT 1 FROM DUAL") + QChar(0)}) {
        try {
            db.translator().translate(sql);
            ADD_FAILURE() << "accepted a NUL";
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.message(), str("ORA-00911: invalid character"));
        }
    }
    for (const auto& [sql, message] : cases) {
        SCOPED_TRACE(sql);
        try {
            db.translator().translate(str(sql));
            ADD_FAILURE() << "accepted";
        } catch (const SyntaxError& e) {
            EXPECT_TRUE(e.message().startsWith(str(message))) << e.message().toStdString();
        } catch (const db::Error& e) {
            ADD_FAILURE() << "not a syntax error: " << e.message().toStdString();
        }
    }
}

// Text nested beyond the server's limit fails with its message instead of exhausting the
// stack; nesting up to the limit still translates.
TEST_F(Refusals, NestingPastTheServersLimitIsRefused) {
    auto repeat = [](const char* part, int n) { return str(part).repeated(n); };
    struct Case {
        const char* name;
        QString sql;
    };
    const Case tooDeep[] = {
        {"parentheses",
         str("SELECT ") + repeat("(", 10000) + str("1") + repeat(")", 10000) + str(" FROM DUAL")},
        {"unclosed parentheses", str("SELECT ") + repeat("(", 10000)},
        {"NOT", str("SELECT 1 FROM DUAL WHERE ") + repeat("NOT ", 10000) + str("1 = 1")},
        {"signs", str("SELECT ") + repeat("- ", 10000) + str("1 FROM DUAL")},
        {"sums", str("SELECT 1") + repeat(" + 1", 10000) + str(" FROM DUAL")},
        {"products", str("SELECT 1") + repeat(" * 1", 10000) + str(" FROM DUAL")},
        {"concatenations", str("SELECT 'a'") + repeat(" || 'a'", 10000) + str(" FROM DUAL")},
        {"ORs", str("SELECT 1 FROM DUAL WHERE 1 = 1") + repeat(" OR 1 = 1", 10000)},
        {"ANDs", str("SELECT 1 FROM DUAL WHERE 1 = 1") + repeat(" AND 1 = 1", 10000)},
        {"sub-queries",
         repeat("SELECT (", 300) + str("1") + repeat(" FROM DUAL)", 300) + str(" FROM DUAL")},
        {"functions", str("SELECT ") + repeat("NVL(", 10000) + str("1") + repeat(", 1)", 10000) +
                          str(" FROM DUAL")},
    };
    for (const Case& k : tooDeep) {
        SCOPED_TRACE(k.name);
        try {
            db.translator().translate(k.sql);
            ADD_FAILURE() << "accepted";
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.message(), str("ORA-01778: maximum subquery nesting level exceeded"));
        }
    }
    const Case withinTheLimit[] = {
        {"parentheses",
         str("SELECT ") + repeat("(", 200) + str("1") + repeat(")", 200) + str(" FROM DUAL")},
        {"sums", str("SELECT 1") + repeat(" + 1", 200) + str(" FROM DUAL")},
        {"NOT", str("SELECT 1 FROM DUAL WHERE ") + repeat("NOT ", 200) + str("1 = 1")},
    };
    for (const Case& k : withinTheLimit) {
        SCOPED_TRACE(k.name);
        EXPECT_NO_THROW(db.translator().translate(k.sql));
    }
    EXPECT_EQ(db.scalar(str("SELECT 1") + repeat(" + 1", 50) + str(" FROM DUAL")).toInt(), 51);
}

TEST_F(Refusals, AFailedTranslationIsNotCachedAndTheNextOneWorks) {
    const QString sql = str("SELECT ID FROM T.C");
    EXPECT_THROW(db.translator().translate(sql), SyntaxError);
    db.catalog().addTable(str("T.C"), {{str("ID"), str("NUMBER")}});
    db.createTables();
    EXPECT_NO_THROW(db.translator().translate(sql));
}

TEST_F(Refusals, WriteStatementsConvertValuesToTheColumnType) {
    db.sessionSetUp();
    db.query(str("INSERT INTO T.A VALUES ('12', 34)"));
    db.query(str("UPDATE T.A SET NOME = NOME || 5.5 WHERE ID = '12'"));
    EXPECT_EQ(db.query(str("SELECT ID, NOME FROM T.A")),
              (std::vector<Row>{{12, QVariant(str("345,5"))}}));
    EXPECT_THROW(db.query(str("INSERT INTO T.A (ID) VALUES ('doze')")), db::Error);
    EXPECT_THROW(db.query(str("UPDATE T.A SET NOME = 'x' WHERE ID = 'doze'")), db::Error);
    db.query(str("INSERT INTO T.B SELECT ID FROM T.A WHERE NOME LIKE '34%'"));
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM T.B WHERE AID = 12")), QVariant(1));
    db.query(str("UPDATE T.A SET NOME = '' WHERE ID = 12"));
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM T.A WHERE NOME IS NULL")), QVariant(1));
}

} // namespace
} // namespace plantdb::dialect::test
