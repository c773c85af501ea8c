// The statements the session and the shared routines send: role, NLS set-up, company,
// staging rows, server clock and logo.

#include "TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace plantdb::dialect::test {
namespace {

// Runs the server's session statements through the translator of an in-memory SQLite database and
// checks both the Translation that comes back and what running it does. Each test builds its own
// TestDatabase, so staging rows, company and cached translations do not pass from one test to the
// next. Tests of the statement itself call translate and look at its kind, parameters or result
// types; tests of its effect go through query, which translates, binds and runs it.
QString str(const char* s) {
    return QString::fromUtf8(s);
}

TEST(SessionStatements, SetRoleCarriesNameAndPasswordAndNoSql) {
    TestDatabase db;
    const Translation& t =
        db.translator().translate(str("SET ROLE ZERIM_USER IDENTIFIED BY Se3gredo"));
    EXPECT_EQ(t.kind, StatementKind::SetRole);
    EXPECT_EQ(t.roleName, str("ZERIM_USER"));
    EXPECT_EQ(t.rolePassword, str("Se3gredo")); // case kept: role passwords are case-sensitive
    EXPECT_TRUE(t.sql.isEmpty());
    // Keywords and role name are folded to upper case, while the password loses only its quotes
    // and keeps the space and the #.
    const Translation& quoted =
        db.translator().translate(str("set role zerim_user identified by \"pa ss#1\""));
    EXPECT_EQ(quoted.roleName, str("ZERIM_USER"));
    EXPECT_EQ(quoted.rolePassword, str("pa ss#1"));
}

TEST(SessionStatements, MalformedSetRoleNeverQuotesThePassword) {
    TestDatabase db;
    // In order: a word after the password, an unclosed quote, an @ in a bare password, a trailing
    // semicolon and a missing BY. All hold the same password text, so one search of the message
    // serves for each.
    const char* const bad[] = {
        "SET ROLE ZERIM_USER IDENTIFIED BY Segredo123 extra",
        "SET ROLE ZERIM_USER IDENTIFIED BY \"Segredo123",
        "SET ROLE ZERIM_USER IDENTIFIED BY Segredo123@x",
        "SET ROLE ZERIM_USER IDENTIFIED BY Segredo123;",
        "SET ROLE ZERIM_USER IDENTIFIED Segredo123",
    };
    for (const char* sql : bad) {
        try {
            db.translator().translate(str(sql));
            // ADD_FAILURE notes the failure without leaving the test, so the remaining statements
            // are still tried.
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const db::Error& e) {
            EXPECT_FALSE(e.message().contains(str("Segredo123"))) << e.message().toStdString();
        }
    }
}

TEST(SessionStatements, AnonymousBlocksCallTheServerProcedures) {
    TestDatabase db;
    const Translation& nls = db.translator().translate(str("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(nls.kind, StatementKind::Call);
    // The parameter is reported without its colon and in upper case, the form in which
    // TestDatabase::query looks up the values it binds.
    const Translation& emp =
        db.translator().translate(str("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"));
    EXPECT_EQ(emp.kind, StatementKind::Call);
    EXPECT_EQ(emp.params, QStringList{str("EMPRESA")});

    db.sessionSetUp();
    EXPECT_EQ(db.company, 7);
    EXPECT_EQ(db.session().decimalChar, QLatin1Char(','));
    EXPECT_EQ(db.session().nlsDateFormat, str("DD/MM/YYYY"));
}

TEST(SessionStatements, UnknownProcedureFailsLikeTheServer) {
    // PLS-00201 is the server's code for an undeclared identifier. NAO_EXISTE is not among the
    // functions addPlantSchema enters, and translate alone must throw, before any SQL is run.
    TestDatabase db;
    try {
        db.translator().translate(str("BEGIN ZERIM.NAO_EXISTE(:x); END;"));
        FAIL();
    } catch (const SyntaxError& e) {
        EXPECT_TRUE(e.message().contains(str("PLS-00201")));
        EXPECT_TRUE(e.message().contains(str("ZERIM.NAO_EXISTE")));
    }
}

TEST(SessionStatements, StagingRowsAreWrittenAndClearedPerKey) {
    TestDatabase db;
    db.sessionSetUp();
    // The three inserts feed the same :DADOS into the number, text or date column, so only the
    // column list tells which type is meant.
    const QString insNum =
        str("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )");
    const QString insTxt =
        str("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )");
    const QString insDat =
        str("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )");
    EXPECT_EQ(db.translator().translate(insNum).kind, StatementKind::Dml);
    db.query(insNum, {{str("CHAVE"), 4}, {str("DADOS"), 37}});
    db.query(insNum, {{str("CHAVE"), 4}, {str("DADOS"), 2.5}});
    db.query(insTxt, {{str("CHAVE"), 3}, {str("DADOS"), str("37")}});
    db.query(insTxt, {{str("CHAVE"), 3}, {str("DADOS"), str("")}});
    db.query(insDat,
             {{str("CHAVE"), 1}, {str("DADOS"), QDateTime(QDate(2026, 12, 15), QTime(8, 30))}});

    const auto rows = db.query(str(
        "SELECT CHAVE, NUMERO, DATA, CARACTER FROM ZERIM.CLAUSULA_IN ORDER BY CHAVE DESC, NUMERO"));
    // CHAVE DESC gives the keys 4, 4, 3, 3, 1, and NUMERO then puts 2.5 before 37, the reverse of
    // the order of insertion. ASSERT stops here on a wrong count, before the indexes below run
    // past the end.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (Row{4, 2.5, QVariant(), QVariant()}));
    EXPECT_EQ(rows[1], (Row{4, 37, QVariant(), QVariant()}));
    // The text stays text, and an empty text is NULL.
    EXPECT_EQ(rows[2][3], QVariant(str("37")));
    EXPECT_TRUE(rows[3][3].isNull());
    EXPECT_EQ(rows[4][2], QVariant(str("2026-12-15 08:30:00")));

    const QString del = str("DELETE ZERIM.CLAUSULA_IN WHERE CHAVE = :Chave");
    EXPECT_EQ(db.translator().translate(del).kind, StatementKind::Dml);
    db.query(del, {{str("Chave"), 3}});
    // Five rows less the two with key 3 leave three; the last delete takes the two with key 4 and
    // leaves only the date row.
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN")), QVariant(3));
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 4")),
              QVariant(2));
    // A key with no rows is no error.
    db.query(del, {{str("Chave"), 9}});
    db.query(str("DELETE FROM ZERIM.CLAUSULA_IN c WHERE c.chave = 4"));
    EXPECT_EQ(db.scalar(str("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN")), QVariant(1));
}

TEST(SessionStatements, LegendStagingInsertsTextAndNumberTogether) {
    TestDatabase db;
    db.sessionSetUp();
    const QString ins = str("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)\nVALUES ( "
                            ":CHAVE , :HABILITACAO, :QTDE )");
    db.query(ins, {{str("CHAVE"), 6}, {str("HABILITACAO"), str("A1")}, {str("QTDE"), 1.0}});
    db.query(ins, {{str("CHAVE"), 6}, {str("HABILITACAO"), str("")}, {str("QTDE"), 1.0}});
    // SQLite by itself puts NULL first in an ascending sort, so the order checked below has to
    // come from the translated statement.
    const auto rows = db.query(
        str("SELECT CARACTER, NUMERO FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 6 ORDER BY CARACTER"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Row{str("A1"), 1}));
    EXPECT_EQ(rows[1], (Row{QVariant(), 1})); // NULL sorts last
}

TEST(SessionStatements, TooLongTextIsRefusedLikeTheServer) {
    TestDatabase db;
    const QString ins =
        str("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )");
    try {
        // CARACTER is VARCHAR2(60), so 61 characters are one too many. SQLite ignores declared
        // lengths, which leaves the check to the dialect layer. The 60 characters further down
        // take 120 bytes in UTF-8 and must still fit.
        db.query(ins, {{str("CHAVE"), 3}, {str("DADOS"), QString(61, QLatin1Char('x'))}});
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(str("ORA-12899"))) << e.message().toStdString();
    }
    db.query(ins, {{str("CHAVE"), 3}, {str("DADOS"), QString(60, QChar(0xE7))}}); // ç counts as one
}

TEST(SessionStatements, ServerClockComesBackAsDateNamedData) {
    TestDatabase db;
    const QString sql = str("SELECT SYSDATE \"Data\" FROM DUAL");
    const Translation& t = db.translator().translate(sql);
    EXPECT_EQ(t.kind, StatementKind::Query);
    ASSERT_EQ(t.resultTypes.size(), 1u);
    ASSERT_TRUE(t.resultTypes[0].has_value());
    EXPECT_EQ(t.resultTypes[0]->kind, ColumnType::Kind::Date);
    EXPECT_EQ(db.columnNames(sql), QStringList{str("Data")});
    const QDateTime value =
        QDateTime::fromString(db.scalar(sql).toString(), str("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(value.isValid());
    // SYSDATE is read as local time; the five seconds allow for the time between running the query
    // and reading the clock.
    EXPECT_LE(qAbs(value.secsTo(QDateTime::currentDateTime())), 5);
}

TEST(SessionStatements, LogoOfTheSessionCompany) {
    TestDatabase db;
    // exec takes SQLite's own SQL, hence the double underscore in the table name and the blob
    // literal.
    db.exec(str("INSERT INTO ZERIM_FIS__EMPRESA (CODIGO_EMPRESA, LOGOTIPO) VALUES (7, x'424D01'), "
                "(8, NULL)"));
    db.sessionSetUp();
    const QString sql = str("SELECT LOGOTIPO FROM ZERIM_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = "
                            "ZERIM.PKG_ZERIM.GET_EMPRESA");
    const auto rows = db.query(sql);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toByteArray(), QByteArray("BM\x01"));
    EXPECT_EQ(db.translator().translate(sql).resultTypes[0]->kind, ColumnType::Kind::Blob);
    // The same cached statement now finds company 8, because GET_EMPRESA is evaluated when the
    // statement runs, not when it is translated.
    db.query(str("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"), {{str("empresa"), 8.0}});
    EXPECT_TRUE(db.query(sql)[0][0].isNull());
}

TEST(SessionStatements, TranslationsAreCachedPerText) {
    TestDatabase db;
    const QString sql = str("SELECT SYSDATE \"Data\" FROM DUAL");
    const Translation* first = &db.translator().translate(sql);
    // The SQL is copied because after 600 more texts only its content is compared, not the address
    // of the Translation.
    const QString firstSql = first->sql;
    db.translator().translate(str("SELECT USER FROM DUAL"));
    EXPECT_EQ(first, &db.translator().translate(sql));
    // Many other texts later, the statement still translates the same.
    for (int k = 0; k < 600; ++k)
        db.translator().translate(str("SELECT %1 FROM DUAL").arg(k));
    EXPECT_EQ(db.translator().translate(sql).sql, firstSql);
    EXPECT_EQ(db.scalar(str("SELECT 599 FROM DUAL")), QVariant(599));
}

} // namespace
} // namespace plantdb::dialect::test
