#include "PlantFixture.h"
#include "plantdb/PlantDbDriver.h"
#include "plantdb/Sqlite.h"
#include "platform/db/DataTypes.h"
#include "platform/db/Error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>
#include <unistd.h>

using namespace plantdb;
using namespace plantdb::test;

namespace {

int count(db::Connection& c, int key) {
    return scalar(c, QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN WHERE CHAVE = :k"),
                  {{QStringLiteral("k"), db::Value::fromInt32(key)}})
        .toInt();
}

void stage(db::Connection& c, int key, const db::Value& v) {
    exec(c,
         QStringLiteral(
             "INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )"),
         {{QStringLiteral("CHAVE"), db::Value::fromInt32(key)}, {QStringLiteral("DADOS"), v}});
}

} // namespace

TEST(ClausulaIn, EachSessionSeesOnlyItsOwnRows) {
    PlantFixture f;
    auto a = f.connect();
    auto b = f.connect();
    stage(*a, 3, db::Value::fromString(QStringLiteral("HLT")));
    stage(*a, 3, db::Value::fromString(QStringLiteral("UE")));
    stage(*b, 3, db::Value::fromString(QStringLiteral("CHN")));
    EXPECT_EQ(count(*a, 3), 2);
    EXPECT_EQ(count(*b, 3), 1);
    exec(*a, QStringLiteral("DELETE ZERIM.CLAUSULA_IN WHERE CHAVE = :Chave"),
         {{QStringLiteral("Chave"), db::Value::fromInt32(3)}});
    EXPECT_EQ(count(*a, 3), 0);
    EXPECT_EQ(count(*b, 3), 1);
    // A new session starts empty.
    auto c = f.connect();
    EXPECT_EQ(count(*c, 3), 0);
}

TEST(ClausulaIn, EmptyTextIsStoredAsNullAndDatesComeBackAsDates) {
    PlantFixture f;
    auto c = f.connect();
    stage(*c, 6, db::Value::fromString(QString()));
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 6 "
                                        "AND CARACTER IS NULL"))
                  .toInt(),
              1);
    const QDateTime when(QDate(2026, 12, 15), QTime(14, 30, 5));
    exec(*c, QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :C , :D )"),
         {{QStringLiteral("C"), db::Value::fromInt32(7)},
          {QStringLiteral("D"), db::Value::fromDateTime(when)}});
    auto q = open(*c, QStringLiteral("SELECT DATA FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 7"));
    EXPECT_EQ(q->fieldDefs()[0].type, db::SourceType::DateTime);
    EXPECT_EQ(q->field(0).value().toDateTime(), when);
}

// Array rows normally share their names and order; one that does not is still bound by its
// own names, and one missing a name fails alone.
TEST(ClausulaIn, EachArrayRowIsBoundByItsOwnNames) {
    PlantFixture f;
    auto c = f.connect();
    auto param = [](const char* name, db::Value v) {
        return db::BoundParam{QString::fromLatin1(name), std::move(v)};
    };
    const std::vector<db::BoundParams> rows = {
        {param("CHAVE", db::Value::fromInt32(8)), param("TEXTO", db::Value::fromString("A")),
         param("QTDE", db::Value::fromInt32(1))},
        {param("QTDE", db::Value::fromInt32(2)), param("chave", db::Value::fromInt32(8)),
         param("TEXTO", db::Value::fromString("B"))},
        {param("CHAVE", db::Value::fromInt32(8)), param("TEXTO", db::Value::fromString("C"))},
        {param("CHAVE", db::Value::fromInt32(8)), param("TEXTO", db::Value::fromString("D")),
         param("QTDE", db::Value::fromInt32(4))},
    };
    std::vector<std::pair<std::size_t, QString>> failed;
    c->executeArray(
        QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO) VALUES "
                       "( :CHAVE , :TEXTO, :QTDE )"),
        rows, [&](std::size_t row, const db::Error& e) { failed.emplace_back(row, e.message()); });
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].first, 2u);
    EXPECT_TRUE(failed[0].second.startsWith(QLatin1String("ORA-01008")))
        << qPrintable(failed[0].second);
    auto q = open(*c, QStringLiteral("SELECT CARACTER, NUMERO FROM ZERIM.CLAUSULA_IN WHERE "
                                     "CHAVE = 8 ORDER BY CARACTER"));
    QStringList staged;
    for (; !q->eof(); q->next())
        staged << q->field(0).asString() + QLatin1Char('=') + q->field(1).asString();
    EXPECT_EQ(staged, QStringList({"A=1", "B=2", "D=4"}));
}

TEST(Session, CompanyIsKeptPerSession) {
    PlantFixture f;
    auto a = f.connect({}, true, 7);
    auto b = f.connect({}, true, 12);
    const QString get = QStringLiteral("SELECT ZERIM.PKG_ZERIM.GET_EMPRESA FROM DUAL");
    EXPECT_EQ(scalar(*a, get).toInt(), 7);
    EXPECT_EQ(scalar(*b, get).toInt(), 12);
    exec(*a, QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"),
         {{QStringLiteral("empresa"), db::Value::fromDouble(3)}});
    EXPECT_EQ(scalar(*a, get).toInt(), 3);
    EXPECT_EQ(scalar(*b, get).toInt(), 12);
    // Before SET_EMPRESA a session has no company.
    auto c = f.connect({}, false);
    EXPECT_TRUE(scalar(*c, get).isNull());
}

// A reader may keep what it read while the data version stands still; anything that could
// change what the session sees must move it, and reading alone must not.
TEST(Session, DataVersionMovesWithEveryPossibleChangeAndOnlyThen) {
    PlantFixture f;
    auto a = f.connect();
    auto b = f.connect();
    const QString anomalies = QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC.HISTORICO_ANOMALIA");
    const std::vector<std::tuple<const char*, std::function<void()>, bool>> steps{
        {"a query", [&] { scalar(*a, anomalies); }, false},
        {"a server function in a query",
         [&] { scalar(*a, QStringLiteral("SELECT ZERIM.PKG_ZERIM.GET_EMPRESA FROM DUAL")); },
         false},
        {"a row staged by this session",
         [&] { stage(*a, 3, db::Value::fromString(QStringLiteral("HLT"))); }, true},
        {"a block that changes no row",
         [&] {
             exec(*a, QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:e); END;"),
                  {{QStringLiteral("e"), db::Value::fromDouble(3)}});
         },
         true},
        {"a deletion that finds nothing",
         [&] { exec(*a, QStringLiteral("DELETE ZERIM.CLAUSULA_IN WHERE CHAVE = 9")); }, true},
        {"a row staged by another session",
         [&] { stage(*b, 3, db::Value::fromString(QStringLiteral("UE"))); }, false},
        {"a commit by another connection",
         [&] {
             f.db().exec(QStringLiteral("INSERT INTO ZERIM_PEC__MOTIVO_DESCLASSIFICACAO "
                                        "(CODIGO, DESCRICAO) VALUES (901, 'Teste')"));
         },
         true},
    };
    for (const auto& [name, step, moves] : steps) {
        SCOPED_TRACE(name);
        const std::optional<db::DataVersion> before = a->dataVersion();
        ASSERT_TRUE(before);
        step();
        EXPECT_EQ(a->dataVersion() != before, moves);
    }
    a->close();
    EXPECT_FALSE(a->dataVersion());
}

// The preview's window answers while a long statement runs; what runs meanwhile cannot send
// statements on the busy session, and the statement's result is whole.
TEST(Session, ALongStatementLetsTheCallerRunInBetweenButNotUseTheSession) {
    PlantFixture f;
    auto c = f.connect();
    for (int i = 0; i < 60; ++i)
        stage(*c, 3, db::Value::fromString(QString::number(i)));
    const QString cube = QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN A, "
                                        "ZERIM.CLAUSULA_IN B, ZERIM.CLAUSULA_IN C");
    int calls = 0;
    QStringList refused;
    c->setWhileRunning([&] {
        ++calls;
        for (const auto& use : std::vector<std::function<void()>>{
                 [&] { scalar(*c, QStringLiteral("SELECT 1 FROM DUAL")); },
                 [&] { stage(*c, 4, db::Value::fromString(QStringLiteral("X"))); },
                 [&] { c->close(); }}) {
            try {
                use();
            } catch (const db::Error& e) {
                refused << e.message().left(9);
            }
        }
    });
    EXPECT_EQ(scalar(*c, cube).toInt(), 60 * 60 * 60);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(refused.size(), 3 * calls);
    EXPECT_EQ(refused.count(QStringLiteral("ORA-24909")), refused.size());
    EXPECT_TRUE(c->connected());
    EXPECT_EQ(count(*c, 4), 0);

    c->setWhileRunning({});
    calls = 0;
    EXPECT_EQ(scalar(*c, cube).toInt(), 60 * 60 * 60);
    EXPECT_EQ(calls, 0);
}

TEST(Session, LanguageParametersApplyAfterTheSetUp) {
    PlantFixture f;
    auto c = f.connect({}, false);
    const QString sql = QStringLiteral("SELECT TO_CHAR(1234.5, 'FM999G999G999D90') X FROM DUAL");
    EXPECT_EQ(scalar(*c, sql).toString(), QStringLiteral("1,234.50"));
    exec(*c, QStringLiteral("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(scalar(*c, sql).toString(), QStringLiteral("1.234,50"));
}

TEST(Session, UserIsTheLoggedOnUser) {
    PlantFixture f;
    auto c = f.connect();
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT TRIM(USER) USUARIO FROM DUAL")).toString(), kUser);
}

TEST(Session, ServerClockCanBePinnedOrShiftedThroughTheUri) {
    PlantFixture f;
    const QString sql = QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL");
    auto pinned = f.connect(QStringLiteral("?clock=2026-12-15T08:00:00"));
    EXPECT_EQ(scalar(*pinned, sql).toDateTime(), QDateTime(QDate(2026, 12, 15), QTime(8, 0)));

    auto shifted = f.connect(QStringLiteral("?clock_offset=-7200"));
    const QDateTime server = scalar(*shifted, sql).toDateTime();
    const qint64 behind = server.secsTo(QDateTime::currentDateTime());
    EXPECT_GE(behind, 7200 - 60);
    EXPECT_LE(behind, 7200 + 60);
}

TEST(Session, ServerClockCanBeShiftedThroughTheEnvironment) {
    PlantFixture f;
    qputenv("R10_PLANTDB_CLOCK_OFFSET", "86400");
    auto c = f.connect();
    const QDateTime server =
        scalar(*c, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).toDateTime();
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(server), 86400, 60);
    qputenv("R10_PLANTDB_CLOCK_OFFSET", "amanhã");
    EXPECT_TRUE(errorOf([&] { f.connect(); }).contains(QStringLiteral("R10_PLANTDB_CLOCK_OFFSET")));
    qunsetenv("R10_PLANTDB_CLOCK_OFFSET");
}

TEST(Metadata, DeclaredTypesGiveTheServerColumnTypes) {
    PlantFixture f;
    addSmallPlant(f.db());
    auto c = f.connect();
    struct Case {
        const char* select;
        db::SourceType type;
        int precision, scale, size;
    };
    for (const Case& k : {
             Case{"L.SEQUENCIA", db::SourceType::BCD, 3, 0, 0},
             Case{"L.ID_LOTE_ABATE", db::SourceType::BCD, 9, 0, 0},
             Case{"L.DATA", db::SourceType::DateTime, 0, 0, 0},
             Case{"D.MINIMO_PH", db::SourceType::FmtBCD, 4, 2, 0},
             Case{"D.SIGLA", db::SourceType::AnsiString, 0, 0, 10},
             Case{"E.LOGOTIPO", db::SourceType::Blob, 0, 0, 0},
             Case{"COUNT(*) QTDE", db::SourceType::FmtBCD, 0, 0, 0},
         }) {
        auto q = open(*c, QStringLiteral("SELECT %1 FROM ZERIM_PEC.LOTE_ABATE L, "
                                         "ZERIM_PEC.DESTINO_ABATE D, ZERIM_FIS.EMPRESA E "
                                         "WHERE D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE AND "
                                         "E.CODIGO_EMPRESA = L.CODIGO_EMPRESA")
                              .arg(QString::fromLatin1(k.select)));
        const db::FieldDef& d = q->fieldDefs().at(0);
        SCOPED_TRACE(k.select);
        EXPECT_EQ(d.type, k.type);
        EXPECT_EQ(d.precision, k.precision);
        EXPECT_EQ(d.scale, k.scale);
        if (k.size) {
            EXPECT_EQ(d.size, k.size);
        }
    }
}

TEST(Metadata, TheModuleMappingRulesTurnSmallWholeNumbersIntoIntegers) {
    PlantFixture f;
    addSmallPlant(f.db());
    auto c = f.connect();
    c->ownMapRules = true;
    c->mapRules = {{db::SourceType::FmtBCD, 0, 38, 1, 38, db::SourceType::Double},
                   {db::SourceType::BCD, 0, 2, 0, 0, db::SourceType::SByte},
                   {db::SourceType::BCD, 3, 4, 0, 0, db::SourceType::Int16},
                   {db::SourceType::BCD, 5, 8, 0, 0, db::SourceType::Int32},
                   {db::SourceType::DateTime, {}, {}, {}, {}, db::SourceType::DateTimeStamp}};
    auto q = open(*c, QStringLiteral("SELECT L.SEQUENCIA, L.ID_LOTE_ABATE, L.DATA, D.MINIMO_PH "
                                     "FROM ZERIM_PEC.LOTE_ABATE L, ZERIM_PEC.DESTINO_ABATE D "
                                     "WHERE D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"));
    EXPECT_EQ(q->fieldDefs()[0].type, db::SourceType::Int16);
    EXPECT_EQ(q->fieldDefs()[1].type, db::SourceType::BCD);
    EXPECT_EQ(q->fieldDefs()[2].type, db::SourceType::DateTimeStamp);
    EXPECT_EQ(q->fieldDefs()[3].type, db::SourceType::Double);
    EXPECT_EQ(q->field(0).value().toInt(), 3);
    EXPECT_DOUBLE_EQ(q->field(3).value().toDouble(), 5.5);
    EXPECT_EQ(q->field(2).value().toDateTime(), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
}

TEST(Errors, AMissingTableIsReportedAsTheServerDoes) {
    PlantFixture f;
    auto c = f.connect();
    EXPECT_EQ(
        errorOf([&] { scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC.NAO_EXISTE")); }),
        QStringLiteral("ORA-00942: table or view does not exist"));
}

TEST(Errors, AnUnboundParameterIsAnError) {
    PlantFixture f;
    auto c = f.connect();
    db::Query q(c.get());
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN WHERE CHAVE = :k"));
    EXPECT_FALSE(errorOf([&] { q.open(); }).isEmpty());
}

TEST(Errors, AFileThatCannotBeOpenedSaysWhy) {
    PlantFixture f;
    struct Case {
        const char* name;
        QString path;
        QString reason;
    };
    std::vector<Case> cases = {
        {"missing", f.path() + QStringLiteral(".missing"),
         QStringLiteral("plant database file not found")},
        {"under a file", f.path() + QStringLiteral("/plant.db"),
         QStringLiteral("cannot open the plant database file (%1)")
             .arg(QString::fromLocal8Bit(std::strerror(ENOTDIR)))},
    };
    // Permissions hold back every user but the superuser.
    const QString locked = f.path() + QStringLiteral(".locked");
    if (::geteuid() != 0 && QFile::copy(f.path(), locked) &&
        QFile::setPermissions(locked, QFileDevice::Permissions()))
        cases.push_back(
            {"unreadable", locked, QStringLiteral("permission denied on the plant database file")});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db::Connection c;
        c.setDriver(std::make_shared<PlantDbDriver>());
        c.params().set(QStringLiteral("Database"), plantDbUri(k.path));
        c.params().set(QStringLiteral("User_Name"), kUser);
        c.params().set(QStringLiteral("Password"), kUserPassword);
        EXPECT_EQ(errorOf([&] { c.open(); }),
                  QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier "
                                 "specified (%1: %2)")
                      .arg(k.reason, QFileInfo(k.path).absoluteFilePath()));
    }
}

TEST(Errors, NestingSQLiteCannotParseEndsInTheServersNestingError) {
    PlantFixture f;
    auto c = f.connect();
    const QString deep = QStringLiteral("SELECT 1") + QStringLiteral(" + 1").repeated(200) +
                         QStringLiteral(" X FROM DUAL");
    EXPECT_EQ(errorOf([&] { scalar(*c, deep); }),
              QStringLiteral("ORA-01778: maximum subquery nesting level exceeded"));
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT 1") + QStringLiteral(" + 1").repeated(20) +
                             QStringLiteral(" X FROM DUAL"))
                  .toInt(),
              21);
}

// The embedded database runs without SQLite's memory statistics (a global lock on every
// allocation). Only SQLite's first start in a process can choose: one started elsewhere
// with statistics on is left alone.
TEST(EmbeddedEngine, RunsWithoutMemoryStatistics) {
    if (sqlite3_memory_used() != 0)
        GTEST_SKIP() << "SQLite started earlier in this process, with statistics on";
    sqlite3* raw = nullptr;
    ASSERT_EQ(openDatabase(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE),
              SQLITE_OK);
    const DbHandle db(raw);
    exec(raw, QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (randomblob(100000))"));
    EXPECT_EQ(sqlite3_memory_used(), 0);
}
