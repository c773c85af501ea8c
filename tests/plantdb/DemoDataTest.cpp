#include "PlantFixture.h"
#include "plantdb/PlantDbDriver.h"
#include "platform/db/Error.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace plantdb;
using namespace plantdb::test;

namespace {

DemoOptions smallDemo(std::uint32_t seed) {
    DemoOptions o;
    o.seed = seed;
    o.lastDay = QDate(2026, 12, 15);
    o.days = 2;
    o.animalsPerDay = 60;
    o.chambers = 4;
    return o;
}

QString create(const QTemporaryDir& dir, const QString& name, const DemoOptions& demo) {
    CreateOptions o;
    o.userName = kUser;
    o.userPassword = kUserPassword;
    o.rolePassword = kRolePassword;
    o.kdfIterations = kFixtureIterations;
    o.demo = demo;
    const QString path = dir.filePath(name);
    createPlantDatabase(path, o);
    return path;
}

// A digest of every server table's rows, in storage order (accounts left out: their salts
// are random by design).
QByteArray contentDigest(const QString& path) {
    PlantDatabase db = PlantDatabase::open(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto tables = prepare(db.handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                      "type = 'table' AND name LIKE '%!_!_%' "
                                                      "ESCAPE '!' ORDER BY name"));
    while (sqlite3_step(tables.get()) == SQLITE_ROW) {
        const QString table = columnText(tables.get(), 0);
        hash.addData(table.toUtf8());
        auto rows =
            prepare(db.handle(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (sqlite3_step(rows.get()) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(rows.get()); ++i) {
                hash.addData(QByteArray::number(sqlite3_column_type(rows.get(), i)));
                hash.addData(
                    QByteArrayView(static_cast<const char*>(sqlite3_column_blob(rows.get(), i)),
                                   sqlite3_column_bytes(rows.get(), i)));
            }
    }
    return hash.result();
}

qint64 number(PlantDatabase& db, const QString& sql) {
    auto stmt = prepare(db.handle(), sql);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int64(stmt.get(), 0);
}

} // namespace

TEST(DemoData, DaySizeLimits) {
    // Up to a day of 80,000 half carcasses.
    const struct {
        int animals;
        bool accepted;
    } cases[] = {{7, false}, {8, true}, {20001, true}, {40000, true}, {40001, false}};
    for (const auto& c : cases) {
        DemoOptions o = smallDemo(1);
        o.animalsPerDay = c.animals;
        if (c.accepted)
            EXPECT_NO_THROW(o.validate()) << c.animals;
        else
            EXPECT_THROW(o.validate(), db::Error) << c.animals;
    }
}

TEST(DemoData, TheSameSeedGivesTheSameContent) {
    QTemporaryDir dir;
    const QByteArray a = contentDigest(create(dir, QStringLiteral("a.db"), smallDemo(7)));
    const QByteArray b = contentDigest(create(dir, QStringLiteral("b.db"), smallDemo(7)));
    const QByteArray c = contentDigest(create(dir, QStringLiteral("c.db"), smallDemo(8)));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(DemoData, HoldsTheVarietyTheReportNeeds) {
    QTemporaryDir dir;
    PlantDatabase db = PlantDatabase::open(create(dir, QStringLiteral("demo.db"), smallDemo(1)));
    struct Check {
        const char* what;
        const char* sql;
    };
    const Check checks[] = {
        {"companies with SIF and city", "SELECT COUNT(*) >= 2 FROM ZERIM_FIS__EMPRESA WHERE SIF IS "
                                        "NOT NULL AND CIDADE IS NOT NULL"},
        {"a company without a parameters row",
         "SELECT COUNT(*) FROM ZERIM_FIS__EMPRESA E WHERE NOT EXISTS (SELECT 1 FROM "
         "ZERIM_PEC__PARAMETROS P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"},
        {"a company the user may not see",
         "SELECT COUNT(*) FROM ZERIM_FIS__EMPRESA E WHERE NOT EXISTS (SELECT 1 FROM "
         "ZERIM__USUARIO_EMPRESA U WHERE U.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"},
        {"an inactive line", "SELECT COUNT(*) FROM ZERIM_PCP__LINHA_PRODUCAO WHERE ATIVA = 0"},
        {"a line of another process",
         "SELECT COUNT(*) FROM ZERIM_PCP__LINHA_PRODUCAO WHERE TIPO_PROCESSO <> 'M'"},
        {"an inactive chamber", "SELECT COUNT(*) FROM ZERIM_MAT__CAMARA WHERE ATIVO = 0"},
        {"a chamber that is not for chilling",
         "SELECT COUNT(*) FROM ZERIM_MAT__CAMARA WHERE TIPO_CAMARA <> 'C'"},
        {"openings with maturation",
         "SELECT COUNT(*) FROM ZERIM_PEC__HISTORICO_ABERTURA_CAMARA WHERE MATURACAO = 1"},
        {"openings without maturation",
         "SELECT COUNT(*) FROM ZERIM_PEC__HISTORICO_ABERTURA_CAMARA WHERE MATURACAO = 0"},
        {"openings without an employee", "SELECT COUNT(*) FROM "
                                         "ZERIM_PEC__HISTORICO_ABERTURA_CAMARA WHERE "
                                         "ID_ENTIDADE_FUNCIONARIO IS NULL"},
        {"records with only an ear tag",
         "SELECT COUNT(*) FROM ZERIM_PEC__REGISTRO_ABATE WHERE ID_DIA IS NULL"},
        {"records with a SISBOV document",
         "SELECT COUNT(*) FROM ZERIM_PEC__REGISTRO_ABATE WHERE ID_DIA IS NOT NULL"},
        {"records without a classification result",
         "SELECT COUNT(*) FROM ZERIM_PEC__REGISTRO_ABATE WHERE RESULTADO_CLASSIFICACAO IS NULL"},
        {"side B destinations that differ from side A",
         "SELECT COUNT(*) FROM ZERIM_PEC__REGISTRO_ABATE WHERE PROCEDENCIA_PH_B IS NOT NULL AND "
         "PROCEDENCIA_PH_B <> PROCEDENCIA_PH"},
        {"pH readings down to 5.4", "SELECT MIN(VALOR_PH) <= 5.45 FROM "
                                    "ZERIM_PEC__HISTORICO_ABERTURA_CAMARA_ITEM"},
        {"pH readings up to 6.3", "SELECT MAX(VALOR_PH) >= 6.3 FROM "
                                  "ZERIM_PEC__HISTORICO_ABERTURA_CAMARA_ITEM"},
        {"a destination with neither limit",
         "SELECT COUNT(*) FROM ZERIM_PEC__DESTINO_ABATE WHERE TIPO_DESTINO = 'P' AND MINIMO_PH IS "
         "NULL AND LIMITE_PH IS NULL"},
        {"a destination without a traceability classification",
         "SELECT COUNT(*) FROM ZERIM_PEC__DESTINO_ABATE WHERE TIPO_DESTINO = 'P' AND "
         "CLASSIFICACAO_RASTREABILIDADE IS NULL"},
        {"destinations with matured limits",
         "SELECT COUNT(*) FROM ZERIM_PEC__DESTINO_ABATE WHERE LIMITE_PH_MATURADO IS NOT NULL"},
        {"pH disqualifications",
         "SELECT COUNT(*) FROM ZERIM_PEC__HISTORICO_ANOMALIA WHERE PONTO_CONTROLE = 'PH'"},
        {"reasons recorded elsewhere",
         "SELECT COUNT(*) FROM ZERIM_PEC__HISTORICO_ANOMALIA WHERE PONTO_CONTROLE <> 'PH'"},
        {"lots with owner and farm",
         "SELECT COUNT(*) FROM ZERIM_PEC__LOTE_ABATE L JOIN ZERIM_PEC__ORDEM_COMPRA_GADO O ON "
         "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO JOIN ZERIM_PEC__PROPRIEDADE_RURAL P ON "
         "P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"},
        {"slaughter lines told apart by their descriptions alone",
         "SELECT COUNT(*) = COUNT(DISTINCT DESCRICAO) FROM ZERIM_PCP__LINHA_PRODUCAO WHERE "
         "ATIVA = 1 AND TIPO_PROCESSO = 'M'"},
        {"slaughter on the last day",
         "SELECT COUNT(*) FROM ZERIM_PEC__HISTORICO_ABERTURA_CAMARA WHERE DATA_ABATE = "
         "'2026-12-15 00:00:00'"},
    };
    for (const Check& k : checks)
        EXPECT_GT(number(db, QString::fromLatin1(k.sql)), 0) << k.what;

    auto logos = prepare(db.handle(), QStringLiteral("SELECT LOGOTIPO FROM ZERIM_FIS__EMPRESA "
                                                     "WHERE LOGOTIPO IS NOT NULL"));
    int readable = 0;
    while (sqlite3_step(logos.get()) == SQLITE_ROW) {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(logos.get(), 0)),
                               sqlite3_column_bytes(logos.get(), 0));
        EXPECT_TRUE(bytes.startsWith("BM"));
        if (!QImage::fromData(bytes, "BMP").isNull())
            ++readable;
    }
    EXPECT_GE(readable, 2);
}

TEST(DemoData, TheReportSeesTheDemoThroughTheDriver) {
    QTemporaryDir dir;
    const QString path = create(dir, QStringLiteral("demo.db"), smallDemo(3));
    db::Connection c;
    c.setDriver(std::make_shared<PlantDbDriver>());
    c.params().set(QStringLiteral("Database"), plantDbUri(path));
    c.params().set(QStringLiteral("User_Name"), kUser);
    c.params().set(QStringLiteral("Password"), kUserPassword);
    c.open();
    exec(c, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"%1\"").arg(kRolePassword));
    exec(c, QStringLiteral("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"));
    // The production lines the user may pick: active slaughter lines of granted companies.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_PCP.LINHA_PRODUCAO L, "
                                       "ZERIM_FIS.EMPRESA E WHERE L.CODIGO_EMPRESA = "
                                       "E.CODIGO_EMPRESA AND L.ATIVA = 1 AND "
                                       "ZERIM.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 AND "
                                       "L.TIPO_PROCESSO = 'M'"))
                  .toInt(),
              3);
    // Every exported (EX) half carcass conforms to at least one destination.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC.REGISTRO_ABATE R WHERE "
                                       "R.RESULTADO_CLASSIFICACAO = 'EX' AND "
                                       "ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO("
                                       "R.ID_REGISTRO_ABATE) IS NULL"))
                  .toInt(),
              0);
}
