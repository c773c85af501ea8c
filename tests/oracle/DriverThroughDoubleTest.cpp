// The Oracle driver's own code (binds, defines, column descriptions, type mapping, NULLs,
// dates, array DML, errors, fetch round trips) against the ODPI-C test double, compared with
// the embedded driver on the same plant.
#include "oracle/OracleDriver.h"
#include "platform/db/Error.h"
#include "session/Drivers.h"
#include "session/TGlobal_Library.h"
#include "tests/oracle/OracleFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

using namespace oracletest;

// Holds a whole result copied out of the cursor, so that two drivers' answers can be compared
// after both cursors are gone.
struct Result {
    std::vector<db::ColumnInfo> columns;
    std::vector<std::vector<db::Value>> rows;
};

// Fetches until fetch() returns false, so the trip that finds the end of the result is part of
// what the round-trip tests count. One row buffer serves all fetches and is copied into the result
// each time.
Result run(db::Connection& c, const QString& sql, const db::BoundParams& params = {}) {
    Result r;
    auto cursor = c.openCursor(sql, params);
    r.columns = cursor->columns();
    std::vector<db::Value> row;
    while (cursor->fetch(row))
        r.rows.push_back(row);
    return r;
}

// Puts the type code before the text, because two values can read alike and still differ in type.
std::string describe(const db::Value& v) {
    return std::to_string(v.typeCode()) + ":" + v.toString().toStdString();
}

// Gives each test two connections: embedded, whose answers serve as the reference, and server,
// which goes through the Oracle driver to the double. Tests run the same calls on both, or check
// server against literal texts and the double's counters.
class ThroughDouble : public OracleFixture {
protected:
    // The base set-up comes first, because plant and connectOracle() belong to it.
    void SetUp() override {
        OracleFixture::SetUp();
        embedded = plant.connect();
        server = connectOracle();
        // The session module's own mapping rules turn the columns into field types.
        session::SessionSettings settings;
        // The library lives only inside SetUp, so its rules are copied into the fixture.
        session::TGlobal_Library library(settings);
        rules = library.DBXConnection.mapRules;
        // With no rules, the field type comparison would run without anything from the session
        // module at work.
        ASSERT_FALSE(rules.empty());
    }

    db::FieldType fieldType(const db::ColumnInfo& c) const { return db::mapFieldType(rules, c); }

    std::vector<db::MapRule> rules;

    // Members of this class are destroyed before those of OracleFixture, so both connections are
    // released ahead of anything the base holds.
    std::unique_ptr<db::Connection> embedded;
    std::unique_ptr<db::Connection> server;
};

struct Statement {
    const char* sql;
    db::BoundParams params;
};

// Runs each statement through both drivers and compares column descriptions first, then values.
// Rows are matched by position, so both sides must return them in the same order.
TEST_F(ThroughDouble, ColumnsFieldTypesAndValuesMatchTheEmbeddedDriver) {
    const std::vector<Statement> statements{
        {"SELECT ID_DESTINO_ABATE, SIGLA, MINIMO_PH, LIMITE_PH, ATIVO, PRIORIDADE "
         "FROM ZERIM_PEC.DESTINO_ABATE ORDER BY ID_DESTINO_ABATE",
         {}},
        {"SELECT DATA_ABATE, DATA_FECHAMENTO_CAMARA, MATURACAO, ID_CAMARA "
         "FROM ZERIM_PEC.HISTORICO_ABERTURA_CAMARA",
         {}},
        {"SELECT VALOR_PH, BANDA, ID_DESTINO_ABATE FROM ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
         {}},
        {"SELECT BANDA, CODIGO_MOTIVO, DATA_REGISTRO FROM ZERIM_PEC.HISTORICO_ANOMALIA "
         "ORDER BY ID_HISTORICO_ANOMALIA",
         {}},
        {"SELECT COUNT(*) QUANTIDADE, MAX(SEQUENCIA_ABATE) ULTIMA FROM ZERIM_PEC.REGISTRO_ABATE",
         {}},
        {"SELECT RAZAO_SOCIAL, CIDADE, SIF, LOGOTIPO FROM ZERIM_FIS.EMPRESA "
         "WHERE CODIGO_EMPRESA = :codigo",
         {{QStringLiteral("CODIGO"), db::Value::fromInt32(1)}}},
        {"SELECT ZERIM.PKG_ZERIM.GET_EMPRESA EMPRESA, USER USUARIO FROM DUAL", {}},
    };
    for (const Statement& s : statements) {
        SCOPED_TRACE(s.sql);
        const QString sql = QString::fromUtf8(s.sql);
        const Result expected = run(*embedded, sql, s.params);
        const Result got = run(*server, sql, s.params);
        // An assertion rather than an expectation: the loops below index expected by got's size
        // and would run past its end if the two differed.
        ASSERT_EQ(got.columns.size(), expected.columns.size());
        for (std::size_t i = 0; i < got.columns.size(); ++i) {
            const db::ColumnInfo& e = expected.columns[i];
            const db::ColumnInfo& g = got.columns[i];
            SCOPED_TRACE(e.name.toStdString());
            EXPECT_EQ(g.name, e.name);
            EXPECT_EQ(g.sourceType, e.sourceType);
            EXPECT_EQ(g.precision, e.precision);
            EXPECT_EQ(g.scale, e.scale);
            EXPECT_EQ(g.size, e.size);
            // Goes through the session's mapping rules, so it covers the type a field ends up
            // with, beyond the raw description.
            EXPECT_EQ(fieldType(g), fieldType(e));
        }
        ASSERT_EQ(got.rows.size(), expected.rows.size());
        // Two empty results would match and prove nothing, so the plant must hold rows for each
        // statement.
        ASSERT_FALSE(got.rows.empty());
        for (std::size_t r = 0; r < got.rows.size(); ++r)
            for (std::size_t i = 0; i < got.columns.size(); ++i)
                EXPECT_EQ(got.rows[r][i], expected.rows[r][i])
                    << "row " << r << " column " << i << ": " << describe(got.rows[r][i])
                    << " against " << describe(expected.rows[r][i]);
    }
}

// One entry named A serves both :a and :A, so 20 + 20 gives 40, and Texto reaches :texto. The null
// bind makes NVL choose 'vazio', and 2.25 * 2 gives 4.5, which shows that the fraction is not lost
// on the way.
TEST_F(ThroughDouble, BindsTravelByNameOnceWhateverTheirCase) {
    const QDateTime when(QDate(2026, 12, 15), QTime(10, 20, 30));
    const Result r =
        run(*server,
            QStringLiteral("SELECT :a + :A SOMA, :texto TEXTO, :dia DIA, "
                           "NVL(:nada, 'vazio') NADA, :metade * 2 DOBRO FROM DUAL"),
            {{QStringLiteral("A"), db::Value::fromInt32(20)},
             {QStringLiteral("Texto"), db::Value::fromString(QStringLiteral("Câmara ção — ü"))},
             {QStringLiteral("dia"), db::Value::fromDateTime(when)},
             {QStringLiteral("nada"), db::Value::null()},
             {QStringLiteral("metade"), db::Value::fromDouble(2.25)}});
    ASSERT_EQ(r.rows.size(), 1u);
    const auto& row = r.rows[0];
    // Compared as a double, so the test does not depend on the type the driver picks for a
    // computed number.
    EXPECT_EQ(row[0].toDouble(), 40);
    EXPECT_EQ(row[1].toString(), QStringLiteral("Câmara ção — ü"));
    EXPECT_EQ(row[2].toDateTime(), when);
    EXPECT_EQ(row[3].toString(), QStringLiteral("vazio"));
    EXPECT_DOUBLE_EQ(row[4].toDouble(), 4.5);
}

// The statement names :a and the caller supplies only b. The error expected is the server's
// ORA-01008, not a text of the driver's own.
TEST_F(ThroughDouble, ANameWithoutAValueIsTheServersError) {
    const QString error = errorOf([&] {
        run(*server, QStringLiteral("SELECT :a FROM DUAL"),
            {{QStringLiteral("b"), db::Value::fromInt32(1)}});
    });
    EXPECT_EQ(error, QStringLiteral("ORA-01008: not all variables bound"));
}

// Each fault runs on both connections. The expected text is only a prefix, which pins the error
// code; the equality check that follows then compares the whole message with the embedded
// driver's.
TEST_F(ThroughDouble, ServerErrorsPassUnchanged) {
    const QString bad = QStringLiteral("Senha-Errada-991");
    struct Case {
        const char* what;
        std::function<QString(db::Connection&)> fault;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"missing table",
         [](db::Connection& c) {
             return errorOf([&] { run(c, QStringLiteral("SELECT X FROM ZERIM.NAO_EXISTE")); });
         },
         "ORA-00942: table or view does not exist"},
        {"wrong role password",
         [](db::Connection& c) {
             return errorOf(
                 [&] { exec(c, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"errada\"")); });
         },
         "ORA-01979: missing or invalid password for role 'ZERIM_USER'"},
        {"a statement that returns no rows opened as a query",
         [](db::Connection& c) {
             return errorOf(
                 [&] { run(c, QStringLiteral("DELETE ZERIM.CLAUSULA_IN WHERE CHAVE = 99")); });
         },
         "ORA-24374"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString viaServer = c.fault(*server);
        EXPECT_TRUE(viaServer.startsWith(QString::fromUtf8(c.expected))) << viaServer.toStdString();
        EXPECT_EQ(viaServer, c.fault(*embedded));
    }
    // Logons the server refuses; no message carries the password.
    const QString logon = errorOf([&] { connectOracle({}, false, bad); });
    EXPECT_EQ(logon, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    // Built by hand because the database name must be one that does not resolve. The password is
    // wrong as well, yet ORA-12154 is what comes back, since the name is resolved before any logon
    // is tried.
    db::Connection elsewhere;
    elsewhere.setDriver(std::make_shared<oracle::OracleDriver>());
    elsewhere.params().set(QStringLiteral("Database"), QStringLiteral("OUTRA_PLANTA"));
    elsewhere.params().set(QStringLiteral("User_Name"), kUser);
    elsewhere.params().set(QStringLiteral("Password"), bad);
    const QString alias = errorOf([&] { elsewhere.open(); });
    EXPECT_EQ(alias,
              QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    EXPECT_FALSE(logon.contains(bad) || alias.contains(bad));
}

// The observer is called once for the statement, and the text it gets is masked from the role name
// on, so neither the name nor the password shows.
TEST_F(ThroughDouble, ObserversNeverSeeTheRolePassword) {
    QStringList seen;
    server->onStatement = [&](const QString& sql) { seen << sql; };
    exec(*server, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"%1\"").arg(kRolePassword));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], QStringLiteral("SET ROLE ***"));
}

// Returns the staged rows of one key as NUMERO/CARACTER, ordered by number; a null text leaves
// nothing after the slash, as in "1/". The rows are read through the connection passed in, because
// staged rows belong to the session that inserted them.
QStringList staged(db::Connection& c, int chave) {
    QStringList out;
    const Result r = run(c,
                         QStringLiteral("SELECT NUMERO, CARACTER FROM ZERIM.CLAUSULA_IN "
                                        "WHERE CHAVE = :chave ORDER BY NUMERO"),
                         {{QStringLiteral("chave"), db::Value::fromInt32(chave)}});
    for (const auto& row : r.rows)
        out << row[0].toString() + QLatin1Char('/') + row[1].toString();
    return out;
}

// The names match the placeholders of kInsert, so the result is one row's worth of binds for it.
db::BoundParams stageRow(const db::Value& chave, const db::Value& numero, const db::Value& texto) {
    return {{QStringLiteral("chave"), chave},
            {QStringLiteral("numero"), numero},
            {QStringLiteral("caracter"), texto}};
}

// Not a number for the staging table's number column: the server refuses the row.
db::Value notANumber() {
    return db::Value::fromString(QStringLiteral("x"));
}

// More than the staging table's text column holds, and more than SQL binds as text.
db::Value tooLong() {
    // The letter takes one byte, so 4001 characters are 4001 bytes, one past the 4000 limit.
    return db::Value::fromString(QString(4001, QLatin1Char('x')));
}

const QString kInsert = QStringLiteral(
    "INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:chave, :numero, :caracter)");

// Decodes UTF-8, so an accented literal such as "também" arrives as the characters it shows.
db::Value text(const char* s) {
    return db::Value::fromString(QString::fromUtf8(s));
}

// With a handler, a refused row does not stop the batch. Of rows 0 to 4, rows 1 and 3 carry a text
// that is no number and go to the handler; rows 0, 2 and 4 are stored as 1, 3 and 5. The empty
// text of the last row reads back like the null of the first, since Oracle stores an empty string
// as NULL.
TEST_F(ThroughDouble, ArrayRowsTheServerRefusesAreReportedOneByOneAndTheRestCommitted) {
    // Numbers travel as text when a row carries text in the same column.
    const std::vector<db::BoundParams> rows{
        stageRow(db::Value::fromInt32(7), text("1"), db::Value::null()),
        stageRow(db::Value::fromInt32(7), notANumber(), db::Value::null()),
        stageRow(db::Value::fromInt32(7), text("3"), db::Value::fromString("ç")),
        stageRow(db::Value::fromInt32(7), notANumber(), db::Value::null()),
        stageRow(db::Value::fromInt32(7), text("5"), db::Value::fromString("")),
    };
    std::vector<std::pair<std::size_t, QString>> refused;
    // Executions may already have been counted by now, so the test measures the difference.
    const auto before = odpi().executions();
    server->executeArray(kInsert, rows, [&](std::size_t row, const db::Error& e) {
        refused.emplace_back(row, e.message());
    });
    // This check must precede the staged() calls, which run queries on the same server connection
    // and would raise the count.
    EXPECT_EQ(odpi().executions() - before, 2u) << "one round trip for every row, one commit";
    ASSERT_EQ(refused.size(), 2u) << refused[0].first << refused[0].second.toStdString();
    // The index is the zero-based position in the array passed in, not a running number of
    // refusals.
    EXPECT_EQ(refused[0].first, 1u);
    EXPECT_EQ(refused[1].first, 3u);
    // The same rows on the embedded server are refused with the same texts.
    std::vector<std::pair<std::size_t, QString>> embeddedRefused;
    embedded->executeArray(kInsert, rows, [&](std::size_t row, const db::Error& e) {
        embeddedRefused.emplace_back(row, e.message());
    });
    // The pairs hold index and message, so both drivers must refuse the same rows, in the same
    // order, with the same words.
    EXPECT_EQ(refused, embeddedRefused);
    EXPECT_EQ(staged(*server, 7),
              (QStringList{QStringLiteral("1/"), QStringLiteral("3/ç"), QStringLiteral("5/")}));
    EXPECT_EQ(staged(*server, 7), staged(*embedded, 7));
    EXPECT_EQ(odpi().uncommittedRows(), 0u) << "the accepted rows are committed";
}

// Without a handler the first refusal ends the call with an exception. Row 2 of rows 0 to 3 is
// refused: numbers 1 and 2 stay and are committed, while the valid 4 after it is not stored.
TEST_F(ThroughDouble, WithoutAHandlerTheRowsBeforeTheRefusedOneAreCommitted) {
    const std::vector<db::BoundParams> rows{
        stageRow(db::Value::fromInt32(8), text("1"), db::Value::null()),
        stageRow(db::Value::fromInt32(8), text("2"), db::Value::null()),
        stageRow(db::Value::fromInt32(8), notANumber(), db::Value::null()),
        stageRow(db::Value::fromInt32(8), text("4"), db::Value::null()),
    };
    const QString error = errorOf([&] { server->executeArray(kInsert, rows); });
    EXPECT_EQ(error, errorOf([&] { embedded->executeArray(kInsert, rows); }));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(staged(*server, 8), (QStringList{QStringLiteral("1/"), QStringLiteral("2/")}));
    EXPECT_EQ(staged(*server, 8), staged(*embedded, 8));
    EXPECT_EQ(odpi().uncommittedRows(), 0u) << "the rows before the refused one are committed";
}

// The long text sits in the middle row, so the test shows that the row before it and the row after
// it are both kept. Only index 1 reaches the handler.
TEST_F(ThroughDouble, TextsOverFourThousandBytesAreRefusedRowByRowWithTheServersText) {
    const QString longBind =
        QStringLiteral("ORA-01461: can bind a LONG value only for insert into a LONG column");
    const std::vector<db::BoundParams> rows{
        stageRow(db::Value::fromInt32(6), db::Value::fromInt32(1), text("curto")),
        stageRow(db::Value::fromInt32(6), db::Value::fromInt32(2), tooLong()),
        stageRow(db::Value::fromInt32(6), db::Value::fromInt32(3), text("também")),
    };
    std::vector<std::pair<std::size_t, QString>> refused;
    server->executeArray(kInsert, rows, [&](std::size_t row, const db::Error& e) {
        refused.emplace_back(row, e.message());
    });
    EXPECT_EQ(refused, (std::vector<std::pair<std::size_t, QString>>{{1, longBind}}));
    EXPECT_EQ(staged(*server, 6),
              (QStringList{QStringLiteral("1/curto"), QStringLiteral("3/também")}));
    EXPECT_EQ(odpi().uncommittedRows(), 0u);

    // With no handler the same array stores its first row again and stops at the long one; the
    // single execution after it stores nothing. Key 6 therefore goes from two rows to three.
    EXPECT_EQ(errorOf([&] { server->executeArray(kInsert, rows); }), longBind);
    EXPECT_EQ(errorOf([&] {
                  exec(*server, kInsert,
                       {{QStringLiteral("chave"), db::Value::fromInt32(6)},
                        {QStringLiteral("numero"), db::Value::fromInt32(9)},
                        {QStringLiteral("caracter"), tooLong()}});
              }),
              longBind);
    EXPECT_EQ(staged(*server, 6).size(), 3) << "the row before the long one, once more";
}

// The refusal has to come before execution. Checking that key 4 has no row and that nothing is
// uncommitted rules out an insert that ran and only then failed to give a cursor.
TEST_F(ThroughDouble, AStatementOpenedAsAQueryThatIsNoneNeverRuns) {
    const QString error = errorOf([&] {
        run(*server, QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (4, 1)"));
    });
    EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-24374"))) << error.toStdString();
    EXPECT_TRUE(staged(*server, 4).isEmpty());
    EXPECT_EQ(odpi().uncommittedRows(), 0u);
}

// Staging rows of key 9 numbered 0 to count - 1: a result as big as a test needs.
std::vector<db::BoundParams> numberedRows(int count) {
    // All rows share key 9, so a query can take the whole set by key or cut it by number; as
    // numbers start at 0, NUMERO < 5 gives exactly five rows.
    std::vector<db::BoundParams> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            stageRow(db::Value::fromInt32(9), db::Value::fromInt32(i), db::Value::null()));
    return rows;
}

TEST_F(ThroughDouble, ABigResultComesInFewRoundTrips) {
    const std::vector<db::BoundParams> rows = numberedRows(2500);
    struct Case {
        // With 1000/1000 the execution brings 1000 rows, then trips bring 1000 and 500, and the
        // short reply shows the end: 2. With 500/0, five full arrays stop exactly at 2500 and a
        // sixth trip finds the end. With 100/2, the execution brings 2 rows, the first trip the 98
        // that complete the array, then 24 trips of 100 reach 2500 and one more finds the end: 26.
        std::uint32_t arraySize, prefetch;
        // With a prefetch of 2501 the reply is one row short of its request, which already shows
        // the end, so no trip follows; with 2500 the reply is full and one trip is needed.
        std::uint64_t fetchTrips;
    };
    // As OCI and ODPI-C batch them (see DoubleNetwork.cpp): the execution brings the
    // prefetch rows, every later trip the rest of one fetch array, and a reply that fills
    // its request exactly leaves the end to one more trip.
    for (const Case& c :
         {Case{1000, 1000, 2}, Case{500, 0, 6}, Case{2500, 2500, 1}, Case{100, 2, 26},
          Case{2500, 2501, 0}, Case{1000, 2501, 0}, Case{1000, 2000, 1}}) {
        oracle::OracleOptions options;
        options.fetchArraySize = c.arraySize;
        options.prefetchRows = c.prefetch;
        // A new connection for each case takes that case's options and has no earlier run of the
        // query from which to size its request. Staged rows are its own, so they are inserted
        // again.
        auto s = connectOracle(options);
        s->executeArray(kInsert, rows);
        // Comes after the staging insert, so that only the query is counted.
        odpi().resetCounts();
        const Result r = run(*s, QStringLiteral("SELECT NUMERO FROM ZERIM.CLAUSULA_IN WHERE "
                                                "CHAVE = 9 ORDER BY NUMERO"));
        ASSERT_EQ(r.rows.size(), 2500u);
        EXPECT_EQ(r.rows.back()[0].toInt(), 2499);
        EXPECT_EQ(odpi().executions(), 1u);
        EXPECT_EQ(odpi().fetchTrips(), c.fetchTrips) << c.arraySize << "/" << c.prefetch;
    }
}

// A query run again on the same session asks, with its execution, for a little more than
// it returned last time: its rows and their end then come in that one round trip.
TEST_F(ThroughDouble, AQueryRunAgainComesWholeWithItsExecution) {
    // The limit is a bind, so the text stays the same while the number of rows changes from step
    // to step.
    const QString query = QStringLiteral("SELECT NUMERO FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 9 "
                                         "AND NUMERO < :LIMITE ORDER BY NUMERO");
    const std::vector<db::BoundParams> rows = numberedRows(3500);
    server->executeArray(kInsert, rows);
    // The steps depend on their order, as each run is sized from the one before. After 2500 rows
    // the request has room for 2600 and their end, so no trip follows; after 2600 it does not
    // reach 3500, and one array brings the rest. After 2 rows it still has room for 5.
    struct Step {
        const char* what;
        int rows;
        std::uint64_t fetchTrips;
    };
    for (const Step& s :
         {Step{"first run: 1,000 with the execution, then arrays", 2500, 2},
          Step{"run again", 2500, 0}, Step{"a few more rows", 2600, 0},
          Step{"many more rows: one array more", 3500, 1}, Step{"and then none", 3500, 0},
          Step{"fewer rows", 2, 0}, Step{"a few more than a few", 5, 0}}) {
        SCOPED_TRACE(s.what);
        odpi().resetCounts();
        const Result r =
            run(*server, query, {{QStringLiteral("LIMITE"), db::Value::fromInt32(s.rows)}});
        ASSERT_EQ(r.rows.size(), static_cast<std::size_t>(s.rows));
        EXPECT_EQ(odpi().executions(), 1u);
        EXPECT_EQ(odpi().fetchTrips(), s.fetchTrips);
    }
}

// A text the session has not run yet is sized from the rows the caller expects; a count
// that falls short costs what no count costs, never more, and the ceiling still holds.
TEST_F(ThroughDouble, AQueryTheCallerCountedComesWholeTheFirstTime) {
    const std::vector<db::BoundParams> rows = numberedRows(2500);
    struct Case {
        const char* what;
        // Passed to openCursor() as the row count the caller expects; 0 stands for no count.
        std::uint64_t expected;
        std::uint32_t ceiling;
        // A count of 2000 still leads to a request large enough for 2500 rows and their end. A
        // count of 300 does not push the request below the usual 1000, so trips of 1000 and 500
        // follow: 2. With 100000 counted and a ceiling of 2000, the execution brings 2000 rows and
        // one trip the last 500.
        std::uint64_t fetchTrips;
    };
    for (const Case& c :
         {Case{"no count: 1,000, then arrays of 1,000", 0, 50000, 2},
          Case{"the exact count", 2500, 50000, 0}, Case{"a count a fifth short", 2000, 50000, 0},
          Case{"a count far short", 300, 50000, 2},
          Case{"a count over the ceiling", 100000, 2000, 1}}) {
        SCOPED_TRACE(c.what);
        oracle::OracleOptions options;
        options.prefetchCeiling = c.ceiling;
        // The session is new in each case, so the text has not run on it and an earlier result
        // cannot stand in for the caller's count.
        auto s = connectOracle(options);
        s->executeArray(kInsert, rows); // staged rows are the session's own
        odpi().resetCounts();
        // Opened directly instead of through run(), which passes no count.
        auto cursor = s->openCursor(
            QStringLiteral("SELECT NUMERO FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 9 ORDER BY NUMERO"),
            {}, c.expected);
        std::vector<db::Value> row;
        int count = 0;
        while (cursor->fetch(row))
            ++count;
        EXPECT_EQ(count, 2500);
        EXPECT_EQ(odpi().executions(), 1u);
        EXPECT_EQ(odpi().fetchTrips(), c.fetchTrips);
    }
}

// Follows the setting the whole way: from a line in the file, through SessionSettings and
// oracleOptions() into milliseconds, to the timeout the double last received. A value of 30
// seconds becomes 30000 ms.
TEST_F(ThroughDouble, TheCallTimeoutSettingReachesEveryConnection) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* line;
        std::uint32_t ms;
    };
    // Absent, unreadable or negative: the driver's default; 0: none.
    const std::uint32_t byDefault = oracle::kDefaultCallTimeoutSeconds * 1000;
    for (const Case& c :
         {Case{"", byDefault}, Case{"CallTimeoutSeconds=30\n", 30000},
          Case{"CallTimeoutSeconds=0\n", 0}, Case{"CallTimeoutSeconds=-5\n", byDefault},
          Case{"CallTimeoutSeconds=x\n", byDefault}}) {
        SCOPED_TRACE(c.line);
        const QString path = dir.filePath(QStringLiteral("r10ph.conf"));
        QFile f(path);
        // Truncating drops the previous case's line, since all cases write to one path.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[session]\nRolePassword=x\n") + c.line);
        f.close();
        // A settings file holding a password is only read when it is its owner's alone.
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        qputenv("R10_CONFIG", path.toUtf8());
        const oracle::OracleOptions options =
            session::oracleOptions(session::SessionSettings::load());
        // Cleared once the settings are loaded, so that later tests in this process are not
        // pointed at this temporary file.
        qunsetenv("R10_CONFIG");
        // Checked here and again at the double, so a failure tells a misread setting from one that
        // was not passed on.
        EXPECT_EQ(options.callTimeoutMs, c.ms);
        odpi().resetCounts();
        connectOracle(options, false);
        EXPECT_EQ(odpi().lastCallTimeout(), c.ms);
    }
}

// Oracle client libraries before 18.1 have no call timeout, so with 12.2 the 30000 ms asked for
// must not be sent, and the connection must still work.
TEST_F(ThroughDouble, AnOldClientConnectsWithoutTheCallTimeoutAndIsToldOnce) {
    odpi().setClientVersion(12, 2);
    QStringList notices;
    oracle::OracleOptions options;
    options.callTimeoutMs = 30000;
    options.notice = [&](const QString& text) { notices << text; };
    db::Connection c;
    // This one driver object serves both opens below, and the notice must come once for the two.
    c.setDriver(std::make_shared<oracle::OracleDriver>(options));
    c.params().set(QStringLiteral("Database"), plant.serverName());
    c.params().set(QStringLiteral("User_Name"), kUser);
    c.params().set(QStringLiteral("Password"), kUserPassword);
    c.open();
    // A query before closing shows that the session is usable and not merely open.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM DUAL")).toInt(), 1);
    c.close();
    c.open();
    EXPECT_EQ(odpi().lastCallTimeout(), 0u);
    ASSERT_EQ(notices.size(), 1) << "said once, not per connection";
    EXPECT_EQ(notices[0], oracle::oldClientNotice(12, 2));
    EXPECT_TRUE(notices[0].contains(QStringLiteral("CallTimeoutSeconds")));
    EXPECT_TRUE(notices[0].contains(QStringLiteral("12.2")));
}

// The column is a quoted literal that the double describes as the declared type, so the driver has
// to treat it as a number of that type.
TEST_F(ThroughDouble, NumbersADoubleCannotHoldAreReadExactly) {
    struct Case {
        const char* declaration;
        const char* literal;
        db::Value expected;
    };
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992; it fits 64
    // bits and comes as an integer. Values with more digits than a double keeps, such as
    // 12345678901234567890.125, come as text, while -0.05 and 1234.5 come as doubles.
    const std::vector<Case> cases{
        {"NUMBER(38)", "9007199254740993", db::Value::fromInt64(9007199254740993LL)},
        {"NUMBER", "12345678901234567890.125",
         db::Value::fromAnsiString(QStringLiteral("12345678901234567890.125"))},
        {"NUMBER", "-0.05", db::Value::fromDouble(-0.05)},
        {"NUMBER(20,2)", "-123456789012345678.25",
         db::Value::fromAnsiString(QStringLiteral("-123456789012345678.25"))},
        {"FLOAT(126)", "1.5E+3", db::Value::fromDouble(1500)},
        {"NUMBER(12,2)", "1234.5", db::Value::fromDouble(1234.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration + std::string(" ") + c.literal);
        odpi().resetCounts();
        odpi().describeColumnAs("V", c.declaration);
        const Result r =
            run(*server, QStringLiteral("SELECT '%1' V FROM DUAL").arg(QLatin1String(c.literal)));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0], c.expected)
            << describe(r.rows[0][0]) << " against " << describe(c.expected);
    }
}

// The character \U0001F402 takes four bytes in UTF-8 and two units in a QString, so a length
// counted in the wrong unit would cut the text. CHAR(4) pads AB with two blanks, which the driver
// must keep.
TEST_F(ThroughDouble, RowidsNationalLobsAndZonedTimestampsArriveWhole) {
    odpi().describeColumnAs("R", "ROWID");
    odpi().describeColumnAs("N", "NCLOB");
    odpi().describeColumnAs("Z", "TIMESTAMP WITH TIME ZONE");
    odpi().describeColumnAs("C", "CHAR(4)");
    const Result r =
        run(*server, QStringLiteral("SELECT 'AAAR3sAAEAAAACXAAA' R, "
                                    "'boi \U0001F402 ç' N, "
                                    "'2026-12-15 10:20:30 -03:00' Z, 'AB' C FROM DUAL"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("AAAR3sAAEAAAACXAAA"));
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("boi \U0001F402 ç"));
    const QDateTime there(QDate(2026, 12, 15), QTime(10, 20, 30), QTimeZone(-3 * 3600));
    // The zoned value is expected as local wall-clock time: 10:20:30 at -03:00 is 13:20:30 in UTC,
    // which is then shifted to the machine's zone. The comparison therefore holds in whatever zone
    // the test runs.
    const QDateTime local = there.toLocalTime();
    EXPECT_EQ(r.rows[0][2].toDateTime(), QDateTime(local.date(), local.time()));
    EXPECT_EQ(r.rows[0][3].toString(), QStringLiteral("AB  "));
    EXPECT_EQ(r.columns[1].sourceType, db::SourceType::Memo);
}

// No earlier connection in this process: ODPI-C reads its debug level on the first one.
class OdpiTrace : public OracleFixture {};

// ODPI-C reads DPI_DEBUG_LEVEL when its context is made, so the variable is set before the first
// connection and removed after it. The level 20 is 16 + 4; with the 16 cleared, 4 remains.
TEST_F(OdpiTrace, ThePrintingOfStatementsIsClearedBeforeOdpiReadsItsLevel) {
    // A level of zero or more means the context exists and will not read the variable again, as
    // happens when a ThroughDouble test has run first in this process.
    if (odpi().debugLevel() >= 0)
        GTEST_SKIP() << "ODPI-C's context was made earlier in this process";
    qputenv("DPI_DEBUG_LEVEL", "20"); // statements (16) and errors (4)
    auto c = connectOracle();
    qunsetenv("DPI_DEBUG_LEVEL");
    EXPECT_EQ(odpi().debugLevel(), 4) << "errors are still traced, statements not";
}

} // namespace
