// The ODPI-C test double held to ODPI-C 4.6's own behaviour, called through ODPI-C's API as
// the driver calls it: what a lost session answers and when, that an error never outlives
// the next call, package state the server discards, work left uncommitted, execute modes,
// bind counts and the statements' descriptions.
#include "tests/oracle/DoubleHandle.h"
#include "tests/plantdb/PlantFixture.h"

#include <QElapsedTimer>
#include <QString>
#include <dpi.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace plantdb::test;
using oracletest::OdpiDouble;

struct Failure {
    int code = 0;
    QString message;
    std::uint32_t offset = 0;
};

class DoubleAsOdpi : public ::testing::Test {
protected:
    void SetUp() override {
        odpi().resetCounts();
        addSmallPlant(plant.db());
        dpiErrorInfo info{};
        ASSERT_EQ(dpiContext_createWithParams(DPI_MAJOR_VERSION, DPI_MINOR_VERSION, nullptr,
                                              &context, &info),
                  DPI_SUCCESS);
        conn = connect();
    }
    void TearDown() override {
        if (conn)
            dpiConn_release(conn);
        dpiContext_destroy(context);
    }

    static const OdpiDouble& odpi() { return OdpiDouble::get(); }

    // A session with the module's set-up: role, language settings, company 1.
    dpiConn* connect() {
        const QByteArray target = plant.serverName().toUtf8();
        dpiCommonCreateParams common{};
        dpiContext_initCommonCreateParams(context, &common);
        const QByteArray user = kUser.toUtf8();
        const QByteArray password = kUserPassword.toUtf8();
        dpiConn* c = nullptr;
        EXPECT_EQ(dpiConn_create(context, user.constData(), std::uint32_t(user.size()),
                                 password.constData(), std::uint32_t(password.size()),
                                 target.constData(), std::uint32_t(target.size()), &common, nullptr,
                                 &c),
                  DPI_SUCCESS)
            << last().message.toStdString();
        run(c, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"%1\"").arg(kRolePassword));
        run(c, QStringLiteral("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"));
        run(c, QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(1); END;"));
        return c;
    }

    Failure last() const {
        dpiErrorInfo info{};
        dpiContext_getError(context, &info);
        return {info.code,
                QString::fromUtf8(info.message, static_cast<qsizetype>(info.messageLength)),
                info.offset};
    }

    dpiStmt* prepare(dpiConn* c, const QString& sql) {
        const QByteArray text = sql.toUtf8();
        dpiStmt* stmt = nullptr;
        if (dpiConn_prepareStmt(c, 0, text.constData(), std::uint32_t(text.size()), nullptr, 0,
                                &stmt) != DPI_SUCCESS)
            return nullptr;
        return stmt;
    }

    // Prepares and executes; the failure, if any.
    std::optional<Failure> execute(dpiConn* c, const QString& sql,
                                   dpiExecMode mode = DPI_MODE_EXEC_COMMIT_ON_SUCCESS) {
        dpiStmt* stmt = prepare(c, sql);
        if (!stmt)
            return last();
        std::optional<Failure> f;
        if (dpiStmt_execute(stmt, mode, nullptr) != DPI_SUCCESS)
            f = last();
        dpiStmt_release(stmt);
        return f;
    }
    void run(dpiConn* c, const QString& sql) {
        const auto f = execute(c, sql);
        ASSERT_FALSE(f) << sql.toStdString() << ": " << f->message.toStdString();
    }

    // The first column of the only row, as text ("NULL" for a null).
    QString scalarText(dpiConn* c, const QString& sql) {
        dpiStmt* stmt = prepare(c, sql);
        if (!stmt)
            return last().message;
        QString out;
        std::uint32_t columns = 0;
        int found = 0;
        std::uint32_t row = 0;
        dpiNativeTypeNum native = 0;
        dpiData* data = nullptr;
        if (dpiStmt_execute(stmt, DPI_MODE_EXEC_DEFAULT, &columns) != DPI_SUCCESS ||
            dpiStmt_fetch(stmt, &found, &row) != DPI_SUCCESS || !found ||
            dpiStmt_getQueryValue(stmt, 1, &native, &data) != DPI_SUCCESS)
            out = last().message;
        else if (data->isNull)
            out = QStringLiteral("NULL");
        else if (native == DPI_NATIVE_TYPE_INT64)
            out = QString::number(data->value.asInt64);
        else if (native == DPI_NATIVE_TYPE_DOUBLE)
            out = QString::number(data->value.asDouble);
        else
            out = QString::fromUtf8(data->value.asBytes.ptr,
                                    static_cast<qsizetype>(data->value.asBytes.length));
        dpiStmt_release(stmt);
        return out;
    }

    PlantFixture plant;
    dpiContext* context = nullptr;
    dpiConn* conn = nullptr;
};

const QString kCount = QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC.DESTINO_ABATE");
const QString kCompany = QStringLiteral("SELECT ZERIM.PKG_ZERIM.GET_EMPRESA FROM DUAL");
const QString kStage =
    QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 1)");

TEST_F(DoubleAsOdpi, ADroppedSessionIsFoundOnTheNextRoundTripThenIsNotConnected) {
    odpi().dropSessions();
    int healthy = -1;
    ASSERT_EQ(dpiConn_getIsHealthy(conn, &healthy), DPI_SUCCESS);
    EXPECT_EQ(healthy, 1) << "nothing has told the client yet";

    // Preparing needs no round trip; the execution finds the loss.
    dpiStmt* stmt = prepare(conn, kCount);
    ASSERT_NE(stmt, nullptr);
    EXPECT_EQ(dpiStmt_execute(stmt, DPI_MODE_EXEC_DEFAULT, nullptr), DPI_FAILURE);
    const Failure found = last();
    EXPECT_EQ(found.message, QStringLiteral("DPI-1080: connection was closed by ORA-3113"));
    EXPECT_EQ(found.code, 0);
    EXPECT_EQ(found.offset, 0u);
    ASSERT_EQ(dpiConn_getIsHealthy(conn, &healthy), DPI_SUCCESS);
    EXPECT_EQ(healthy, 0);

    // Every later call on the session or its statements: not connected.
    std::uint32_t count = 0;
    EXPECT_EQ(dpiStmt_getBindCount(stmt, &count), DPI_FAILURE);
    EXPECT_EQ(last().message, QStringLiteral("DPI-1010: not connected"));
    dpiStmt_release(stmt);
    const auto again = execute(conn, kCount);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->message, QStringLiteral("DPI-1010: not connected"));
    EXPECT_EQ(again->code, 0);
    dpiVar* var = nullptr;
    dpiData* data = nullptr;
    EXPECT_EQ(dpiConn_newVar(conn, DPI_ORACLE_TYPE_NUMBER, DPI_NATIVE_TYPE_INT64, 1, 0, 0, 0,
                             nullptr, &var, &data),
              DPI_FAILURE);
    EXPECT_EQ(last().message, QStringLiteral("DPI-1010: not connected"));
}

TEST_F(DoubleAsOdpi, RowsAlreadyFetchedAreReadBeforeTheLossIsFound) {
    dpiStmt* stmt = prepare(conn, QStringLiteral("SELECT ID_DESTINO_ABATE FROM "
                                                 "ZERIM_PEC.DESTINO_ABATE ORDER BY 1"));
    ASSERT_NE(stmt, nullptr);
    ASSERT_EQ(dpiStmt_setPrefetchRows(stmt, 2), DPI_SUCCESS);
    ASSERT_EQ(dpiStmt_setFetchArraySize(stmt, 2), DPI_SUCCESS);
    ASSERT_EQ(dpiStmt_execute(stmt, DPI_MODE_EXEC_DEFAULT, nullptr), DPI_SUCCESS);
    odpi().dropSessions();
    int found = 0;
    std::uint32_t row = 0;
    EXPECT_EQ(dpiStmt_fetch(stmt, &found, &row), DPI_SUCCESS);
    EXPECT_EQ(dpiStmt_fetch(stmt, &found, &row), DPI_SUCCESS);
    EXPECT_EQ(dpiStmt_fetch(stmt, &found, &row), DPI_FAILURE) << "the third row needs the server";
    EXPECT_EQ(last().message, QStringLiteral("DPI-1080: connection was closed by ORA-3113"));
    dpiStmt_release(stmt);
}

TEST_F(DoubleAsOdpi, RoundTripsAreTheCallsTheServerAnswersEachTakingTheSetTime) {
    struct Step {
        const char* what;
        std::function<void()> call;
        std::uint64_t trips; // the count after the step
    };
    dpiConn* second = nullptr;
    odpi().resetCounts();
    odpi().setRoundTripMs(3);
    QElapsedTimer clock;
    clock.start();
    const std::vector<Step> steps{
        {"a prepared statement, released unexecuted",
         [&] { dpiStmt_release(prepare(conn, kCount)); }, 0},
        // One row is fewer than the two prefetched with the execution: the end comes along.
        {"a one-row query", [&] { EXPECT_EQ(scalarText(conn, kCompany), "1"); }, 1},
        {"a commit", [&] { EXPECT_EQ(dpiConn_commit(conn), DPI_SUCCESS); }, 2},
        {"a DML committing on success", [&] { run(conn, kStage); }, 3},
        // The log-on, then the role, the language settings and the company.
        {"a new session set up", [&] { second = connect(); }, 3 + 5 + 3},
        {"its log-off", [&] { dpiConn_release(second); }, 3 + 5 + 3 + 1},
    };
    for (const Step& s : steps) {
        s.call();
        EXPECT_EQ(odpi().roundTrips(), s.trips) << s.what;
    }
    odpi().setRoundTripMs(0);
    EXPECT_GE(clock.elapsed(), 3 * 12) << "every trip waits the round-trip time";
}

TEST_F(DoubleAsOdpi, AnErrorNeverOutlivesTheNextCall) {
    dpiStmt* stmt = prepare(conn, QStringLiteral("SELECT X FROM ZERIM.NAO_EXISTE"));
    ASSERT_NE(stmt, nullptr);
    EXPECT_EQ(dpiStmt_execute(stmt, DPI_MODE_EXEC_DEFAULT, nullptr), DPI_FAILURE);
    EXPECT_EQ(last().code, 942);
    EXPECT_EQ(last().code, 942) << "reading the error is not a call that clears it";
    // Releasing the statement is a call like any other.
    dpiStmt_release(stmt);
    EXPECT_EQ(last().code, 0);
    EXPECT_TRUE(last().message.isEmpty()) << last().message.toStdString();

    stmt = prepare(conn, kCount);
    ASSERT_NE(stmt, nullptr);
    dpiQueryInfo info{};
    EXPECT_EQ(dpiStmt_getQueryInfo(stmt, 9, &info), DPI_FAILURE);
    EXPECT_EQ(last().message, QStringLiteral("DPI-1028: query position 9 is invalid"));
    int healthy = 0;
    ASSERT_EQ(dpiConn_getIsHealthy(conn, &healthy), DPI_SUCCESS);
    EXPECT_EQ(last().code, 0);
    EXPECT_TRUE(last().message.isEmpty()) << last().message.toStdString();
    dpiStmt_release(stmt);
}

TEST_F(DoubleAsOdpi, DiscardedPackageStateFailsOnceThenTheCompanyIsGone) {
    dpiConn* other = connect();
    EXPECT_EQ(scalarText(conn, kCompany), QStringLiteral("1"));
    odpi().discardPackageState();
    for (dpiConn* c : {conn, other}) {
        const auto f = execute(c, kCount, DPI_MODE_EXEC_DEFAULT);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->code, 4068);
        EXPECT_EQ(
            f->message,
            QStringLiteral("ORA-04068: existing state of packages has been discarded\n"
                           "ORA-04061: existing state of package body \"ZERIM.PKG_ZERIM\" has been "
                           "invalidated\n"
                           "ORA-04065: not executed, altered or dropped package body "
                           "\"ZERIM.PKG_ZERIM\"\n"
                           "ORA-06508: PL/SQL: could not find program unit being called: "
                           "\"ZERIM.PKG_ZERIM\""));
        // The session lives on, without its company.
        int healthy = 0;
        ASSERT_EQ(dpiConn_getIsHealthy(c, &healthy), DPI_SUCCESS);
        EXPECT_EQ(healthy, 1);
        EXPECT_EQ(scalarText(c, kCount), QStringLiteral("4"));
        EXPECT_EQ(scalarText(c, kCompany), QStringLiteral("NULL"));
    }
    run(conn, QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(1); END;"));
    EXPECT_EQ(scalarText(conn, kCompany), QStringLiteral("1"));
    EXPECT_EQ(scalarText(other, kCompany), QStringLiteral("NULL"));

    // A block meets it with the line of the block that called the package.
    odpi().discardPackageState();
    const auto block = execute(other, QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(1); END;"));
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->message.endsWith(QStringLiteral("\nORA-06512: at line 1")))
        << block->message.toStdString();
    dpiConn_release(other);
}

TEST_F(DoubleAsOdpi, OnlyCommitOnSuccessCommits) {
    ASSERT_FALSE(execute(conn, kStage, DPI_MODE_EXEC_DEFAULT));
    EXPECT_EQ(odpi().uncommittedRows(), 1u);
    ASSERT_FALSE(execute(conn, kStage, DPI_MODE_EXEC_DEFAULT));
    EXPECT_EQ(odpi().uncommittedRows(), 2u);
    // A statement the server refuses undoes only itself.
    ASSERT_TRUE(execute(conn,
                        QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN (CHAVE) VALUES "
                                       "('x')"),
                        DPI_MODE_EXEC_COMMIT_ON_SUCCESS));
    EXPECT_EQ(odpi().uncommittedRows(), 2u);
    ASSERT_FALSE(execute(conn, kStage, DPI_MODE_EXEC_COMMIT_ON_SUCCESS));
    EXPECT_EQ(odpi().uncommittedRows(), 0u);

    ASSERT_FALSE(execute(conn, kStage, DPI_MODE_EXEC_DEFAULT));
    ASSERT_EQ(dpiConn_commit(conn), DPI_SUCCESS);
    EXPECT_EQ(odpi().uncommittedRows(), 0u);

    // What a session leaves uncommitted dies with it.
    ASSERT_FALSE(execute(conn, kStage, DPI_MODE_EXEC_DEFAULT));
    ASSERT_FALSE(execute(conn, kStage, DPI_MODE_EXEC_DEFAULT));
    EXPECT_EQ(odpi().rolledBackRows(), 0u);
    dpiConn_release(conn);
    conn = nullptr;
    EXPECT_EQ(odpi().uncommittedRows(), 0u);
    EXPECT_EQ(odpi().rolledBackRows(), 2u);
}

TEST_F(DoubleAsOdpi, ADroppedSessionLosesItsUncommittedWork) {
    ASSERT_FALSE(execute(conn, kStage, DPI_MODE_EXEC_DEFAULT));
    odpi().dropSessions();
    EXPECT_EQ(odpi().rolledBackRows(), 1u);
    EXPECT_EQ(dpiConn_commit(conn), DPI_FAILURE);
    EXPECT_EQ(last().message, QStringLiteral("DPI-1080: connection was closed by ORA-3113"));
}

TEST_F(DoubleAsOdpi, ParseOnlyParsesEveryStatementAndRunsNone) {
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN");
    const std::vector<std::pair<QString, int>> cases{
        {kStage, 0},
        {QStringLiteral("DELETE ZERIM.CLAUSULA_IN WHERE CHAVE = :chave"), 0},
        {QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"), 0},
        {QStringLiteral("INSERT INTO ZERIM.NAO_EXISTE (A) VALUES (1)"), 942},
        {QStringLiteral("UPDATE ZERIM.CLAUSULA_IN SET NADA = 1"), 904},
        {QStringLiteral("SELECT NADA FROM ZERIM_PEC.DESTINO_ABATE"), 904},
    };
    for (const auto& [sql, code] : cases) {
        SCOPED_TRACE(sql.toStdString());
        dpiStmt* stmt = prepare(conn, sql);
        ASSERT_NE(stmt, nullptr);
        std::uint32_t columns = 99;
        const int rc = dpiStmt_execute(stmt, DPI_MODE_EXEC_PARSE_ONLY, &columns);
        EXPECT_EQ(rc == DPI_SUCCESS ? 0 : last().code, code) << last().message.toStdString();
        if (rc == DPI_SUCCESS) {
            EXPECT_EQ(columns, 0u) << "parsing makes no query variables";
        }
        dpiStmt_release(stmt);
    }
    EXPECT_EQ(scalarText(conn, count), QStringLiteral("0"));
    EXPECT_EQ(odpi().uncommittedRows(), 0u);
    EXPECT_EQ(scalarText(conn, kCompany), QStringLiteral("1"));
}

TEST_F(DoubleAsOdpi, BindPositionsCountEveryOccurrenceInSqlAndEachNameInPlsql) {
    struct Case {
        const char* sql;
        std::uint32_t positions, names;
    };
    for (const Case& c : {Case{"SELECT :a + :A, :b, ':c' FROM DUAL -- :d", 3, 2},
                          Case{"BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(NVL(:e, :e)); END;", 1, 1},
                          Case{"SELECT 1 FROM DUAL", 0, 0}}) {
        SCOPED_TRACE(c.sql);
        dpiStmt* stmt = prepare(conn, QString::fromUtf8(c.sql));
        ASSERT_NE(stmt, nullptr);
        std::uint32_t count = 0;
        ASSERT_EQ(dpiStmt_getBindCount(stmt, &count), DPI_SUCCESS);
        EXPECT_EQ(count, c.positions);
        std::vector<const char*> names(count + 1);
        std::vector<std::uint32_t> lengths(count + 1);
        std::uint32_t n = count + 1;
        ASSERT_EQ(dpiStmt_getBindNames(stmt, &n, names.data(), lengths.data()), DPI_SUCCESS);
        EXPECT_EQ(n, c.names);
        dpiStmt_release(stmt);
    }
}

// A variable of one text row, bound by name.
dpiVar* textVar(dpiConn* c, dpiOracleTypeNum type, const QByteArray& text, std::uint32_t rows = 1) {
    dpiVar* var = nullptr;
    dpiData* data = nullptr;
    if (dpiConn_newVar(c, type, DPI_NATIVE_TYPE_BYTES, rows, std::uint32_t(text.size()), 1, 0,
                       nullptr, &var, &data) != DPI_SUCCESS)
        return nullptr;
    for (std::uint32_t r = 0; r < rows; ++r)
        dpiVar_setFromBytes(var, r, text.constData(), std::uint32_t(text.size()));
    return var;
}

TEST_F(DoubleAsOdpi, TextBindsOverFourThousandBytesAreLongsThatSqlRefuses) {
    const QString insert = QStringLiteral(
        "INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (3, 1, :texto)");
    struct Case {
        dpiOracleTypeNum type;
        int length;
        bool refused;
    };
    for (const Case& c :
         {Case{DPI_ORACLE_TYPE_VARCHAR, 4000, false}, Case{DPI_ORACLE_TYPE_VARCHAR, 4001, true},
          Case{DPI_ORACLE_TYPE_LONG_VARCHAR, 4001, true}}) {
        SCOPED_TRACE(c.length);
        dpiVar* var = textVar(conn, c.type, QByteArray(c.length, 'x'), 2);
        ASSERT_NE(var, nullptr);
        dpiStmt* stmt = prepare(conn, insert);
        ASSERT_EQ(dpiStmt_bindByName(stmt, "texto", 5, var), DPI_SUCCESS);
        const int single = dpiStmt_execute(stmt, DPI_MODE_EXEC_COMMIT_ON_SUCCESS, nullptr);
        const Failure f = last();
        const int array = dpiStmt_executeMany(
            stmt, DPI_MODE_EXEC_COMMIT_ON_SUCCESS | DPI_MODE_EXEC_BATCH_ERRORS, 2);
        const Failure g = last();
        dpiStmt_release(stmt);
        dpiVar_release(var);
        EXPECT_EQ(single, c.refused ? DPI_FAILURE : DPI_SUCCESS) << f.message.toStdString();
        EXPECT_EQ(array, c.refused ? DPI_FAILURE : DPI_SUCCESS) << g.message.toStdString();
        if (c.refused) {
            EXPECT_EQ(f.message, QStringLiteral("ORA-01461: can bind a LONG value only for "
                                                "insert into a LONG column"));
            EXPECT_EQ(g.code, 1461);
        }
    }
}

TEST_F(DoubleAsOdpi, BatchErrorsAreForDmlOnly) {
    dpiVar* var = textVar(conn, DPI_ORACLE_TYPE_VARCHAR, "1", 2);
    dpiStmt* stmt = prepare(conn, QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:e); END;"));
    ASSERT_EQ(dpiStmt_bindByName(stmt, ":e", 2, var), DPI_SUCCESS);
    EXPECT_EQ(dpiStmt_executeMany(stmt, DPI_MODE_EXEC_BATCH_ERRORS, 2), DPI_FAILURE);
    EXPECT_EQ(last().message,
              QStringLiteral("DPI-1063: modes DPI_MODE_EXEC_BATCH_ERRORS and "
                             "DPI_MODE_EXEC_ARRAY_DML_ROWCOUNTS can only be used with insert, "
                             "update, delete and merge statements"));
    EXPECT_EQ(dpiStmt_executeMany(stmt, DPI_MODE_EXEC_DEFAULT, 2), DPI_SUCCESS)
        << last().message.toStdString();
    dpiStmt_release(stmt);
    dpiVar_release(var);
}

TEST_F(DoubleAsOdpi, CallTimeoutsNeedAnOracleClientOfEighteenOrLater) {
    odpi().setClientVersion(12, 2);
    EXPECT_EQ(dpiConn_setCallTimeout(conn, 60000), DPI_FAILURE);
    EXPECT_EQ(last().message, QStringLiteral("DPI-1050: Oracle Client library is at version "
                                             "12.2 but version 18.1 or higher is needed"));
    EXPECT_EQ(last().code, 0);
    odpi().setClientVersion(18, 1);
    EXPECT_EQ(dpiConn_setCallTimeout(conn, 60000), DPI_SUCCESS);
    EXPECT_EQ(odpi().lastCallTimeout(), 60000u);
}

TEST_F(DoubleAsOdpi, ATimedOutCallLeavesTheSessionUsable) {
    ASSERT_EQ(dpiConn_setCallTimeout(conn, 1500), DPI_SUCCESS);
    ASSERT_FALSE(execute(conn, kStage, DPI_MODE_EXEC_DEFAULT));
    odpi().stallNextCall();
    const auto f = execute(conn, kStage, DPI_MODE_EXEC_COMMIT_ON_SUCCESS);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message,
              QStringLiteral("DPI-1067: call timeout of 1500 ms exceeded with ORA-3156"));
    EXPECT_EQ(f->code, 0);
    int healthy = 0;
    ASSERT_EQ(dpiConn_getIsHealthy(conn, &healthy), DPI_SUCCESS);
    EXPECT_EQ(healthy, 1);
    EXPECT_EQ(odpi().uncommittedRows(), 1u) << "the broken-off call neither ran nor committed";
    EXPECT_EQ(scalarText(conn, kCompany), QStringLiteral("1"));
}

TEST_F(DoubleAsOdpi, ColumnsAreDescribedWithOdpisTypesAndDefaultNativeTypes) {
    struct Case {
        const char* declaration;
        dpiOracleTypeNum type;
        dpiNativeTypeNum native;
        int precision, scale;
        std::uint32_t chars;
    };
    const std::vector<Case> cases{
        {"CHAR(4)", DPI_ORACLE_TYPE_CHAR, DPI_NATIVE_TYPE_BYTES, 0, 0, 4},
        {"ROWID", DPI_ORACLE_TYPE_ROWID, DPI_NATIVE_TYPE_ROWID, 0, 0, 0},
        {"FLOAT(126)", DPI_ORACLE_TYPE_NUMBER, DPI_NATIVE_TYPE_DOUBLE, 126, -127, 0},
        {"NUMBER(38)", DPI_ORACLE_TYPE_NUMBER, DPI_NATIVE_TYPE_DOUBLE, 38, 0, 0},
        {"NUMBER(18)", DPI_ORACLE_TYPE_NUMBER, DPI_NATIVE_TYPE_INT64, 18, 0, 0},
        {"NUMBER(12,2)", DPI_ORACLE_TYPE_NUMBER, DPI_NATIVE_TYPE_DOUBLE, 12, 2, 0},
        {"NUMBER", DPI_ORACLE_TYPE_NUMBER, DPI_NATIVE_TYPE_DOUBLE, 0, -127, 0},
        {"TIMESTAMP WITH TIME ZONE", DPI_ORACLE_TYPE_TIMESTAMP_TZ, DPI_NATIVE_TYPE_TIMESTAMP, 0, 0,
         0},
        {"NCLOB", DPI_ORACLE_TYPE_NCLOB, DPI_NATIVE_TYPE_LOB, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        odpi().resetCounts();
        odpi().describeColumnAs("V", c.declaration);
        dpiStmt* stmt = prepare(conn, QStringLiteral("SELECT 'x' V FROM DUAL"));
        std::uint32_t columns = 0;
        ASSERT_EQ(dpiStmt_execute(stmt, DPI_MODE_EXEC_DESCRIBE_ONLY, &columns), DPI_SUCCESS);
        dpiQueryInfo info{};
        ASSERT_EQ(dpiStmt_getQueryInfo(stmt, 1, &info), DPI_SUCCESS);
        EXPECT_EQ(info.typeInfo.oracleTypeNum, c.type);
        EXPECT_EQ(info.typeInfo.defaultNativeTypeNum, c.native);
        EXPECT_EQ(info.typeInfo.precision, c.precision);
        EXPECT_EQ(info.typeInfo.scale, c.scale);
        EXPECT_EQ(info.typeInfo.sizeInChars, c.chars);
        dpiStmt_release(stmt);
    }
}

// The first row's first value, fetched as the column's own type or as the one defined.
struct Fetched {
    dpiNativeTypeNum native = 0;
    dpiData data{};
    QByteArray bytes; // a text's, or a ROWID's string
    QString error;
};

class DoubleValues : public DoubleAsOdpi {
protected:
    Fetched fetch(const QString& sql, const char* declaration, dpiOracleTypeNum define = 0) {
        odpi().resetCounts();
        odpi().describeColumnAs("V", declaration);
        Fetched f;
        dpiStmt* stmt = prepare(conn, sql);
        int found = 0;
        std::uint32_t row = 0;
        dpiData* data = nullptr;
        if (dpiStmt_execute(stmt, DPI_MODE_EXEC_DEFAULT, nullptr) != DPI_SUCCESS ||
            (define && dpiStmt_defineValue(stmt, 1, define, DPI_NATIVE_TYPE_BYTES, 0, 0, nullptr) !=
                           DPI_SUCCESS) ||
            dpiStmt_fetch(stmt, &found, &row) != DPI_SUCCESS ||
            dpiStmt_getQueryValue(stmt, 1, &f.native, &data) != DPI_SUCCESS) {
            f.error = last().message;
        } else {
            f.data = *data;
            if (f.native == DPI_NATIVE_TYPE_BYTES && !data->isNull)
                f.bytes = QByteArray(data->value.asBytes.ptr, data->value.asBytes.length);
            const char* text = nullptr;
            std::uint32_t length = 0;
            if (f.native == DPI_NATIVE_TYPE_ROWID &&
                dpiRowid_getStringValue(data->value.asRowid, &text, &length) == DPI_SUCCESS)
                f.bytes = QByteArray(text, length);
        }
        dpiStmt_release(stmt);
        return f;
    }
};

TEST_F(DoubleValues, NumbersAsDoublesLoseDigitsThatTextKeeps) {
    struct Case {
        const char* sql;
        const char* declaration;
        const char* text;
    };
    for (const Case& c : {
             Case{"SELECT '9007199254740993' V FROM DUAL", "NUMBER(38)", "9007199254740993"},
             Case{"SELECT '12345678901234567890.125' V FROM DUAL", "NUMBER",
                  "12345678901234567890.125"},
             Case{"SELECT '-000.0500' V FROM DUAL", "NUMBER", "-0.05"},
             Case{"SELECT '1.5E+3' V FROM DUAL", "FLOAT(126)", "1500"},
             Case{"SELECT 0 V FROM DUAL", "NUMBER", "0"},
         }) {
        SCOPED_TRACE(c.sql);
        const Fetched asDouble = fetch(QString::fromUtf8(c.sql), c.declaration);
        ASSERT_TRUE(asDouble.error.isEmpty()) << asDouble.error.toStdString();
        EXPECT_EQ(asDouble.native, DPI_NATIVE_TYPE_DOUBLE);
        const Fetched asText =
            fetch(QString::fromUtf8(c.sql), c.declaration, DPI_ORACLE_TYPE_NUMBER);
        ASSERT_TRUE(asText.error.isEmpty()) << asText.error.toStdString();
        EXPECT_EQ(asText.native, DPI_NATIVE_TYPE_BYTES);
        EXPECT_EQ(asText.bytes, QByteArray(c.text));
    }
    const Fetched lost = fetch(QStringLiteral("SELECT '9007199254740993' V FROM DUAL"), "NUMBER");
    EXPECT_EQ(lost.data.value.asDouble, 9007199254740992.0) << "a double has no odd 2^53 + 1";
}

TEST_F(DoubleValues, RowidsCharsZonedTimestampsAndNationalLobs) {
    const Fetched rowid = fetch(QStringLiteral("SELECT 'AAAR3sAAEAAAACXAAA' V FROM DUAL"), "ROWID");
    EXPECT_EQ(rowid.native, DPI_NATIVE_TYPE_ROWID);
    EXPECT_EQ(rowid.bytes, QByteArray("AAAR3sAAEAAAACXAAA"));
    const Fetched rowidText = fetch(QStringLiteral("SELECT 'AAAR3sAAEAAAACXAAA' V FROM DUAL"),
                                    "ROWID", DPI_ORACLE_TYPE_VARCHAR);
    EXPECT_EQ(rowidText.bytes, QByteArray("AAAR3sAAEAAAACXAAA"));

    EXPECT_EQ(fetch(QStringLiteral("SELECT 'AB' V FROM DUAL"), "CHAR(4)").bytes,
              QByteArray("AB  "));

    const Fetched zoned = fetch(QStringLiteral("SELECT '2026-12-15 10:20:30.5 -03:00' V FROM DUAL"),
                                "TIMESTAMP WITH TIME ZONE");
    ASSERT_TRUE(zoned.error.isEmpty()) << zoned.error.toStdString();
    const dpiTimestamp& t = zoned.data.value.asTimestamp;
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.fsecond, 500000000u);
    EXPECT_EQ(t.tzHourOffset, -3);
    EXPECT_EQ(t.tzMinuteOffset, 0);

    const QString emoji = QStringLiteral("SELECT 'boi \U0001F402' V FROM DUAL");
    EXPECT_EQ(fetch(emoji, "NCLOB", DPI_ORACLE_TYPE_LONG_NVARCHAR).bytes,
              QStringLiteral("boi \U0001F402").toUtf8());
    EXPECT_EQ(fetch(emoji, "NCLOB", DPI_ORACLE_TYPE_LONG_VARCHAR).error,
              QStringLiteral("DPI-1037: column at array position 0 fetched with error 1406"));
}

} // namespace
