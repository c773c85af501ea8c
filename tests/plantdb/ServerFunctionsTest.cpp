#include "PlantFixture.h"
#include "platform/db/Error.h"

#include <gtest/gtest.h>

using namespace plantdb;
using namespace plantdb::test;

namespace {

class ServerFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        addSmallPlant(fixture.db());
        c = fixture.connect();
    }
    db::Value call(const QString& expression,
                   const std::vector<std::pair<QString, db::Value>>& params = {}) {
        return scalar(*c, QStringLiteral("SELECT %1 X FROM DUAL").arg(expression), params);
    }
    PlantFixture fixture;
    std::unique_ptr<db::Connection> c;
};

} // namespace

TEST_F(ServerFunctions, HorasPacksHoursAndMinutes) {
    struct Case {
        double days;
        double expected;
    };
    for (const Case& k :
         {Case{1.5, 36.0}, Case{26.5 / 24, 26.30}, Case{0, 0}, Case{59.6 / 60 / 24, 1.0},
          Case{(10.0 + 5.0 / 60) / 24, 10.05}, Case{-2.25 / 24, -2.15}}) {
        SCOPED_TRACE(k.days);
        EXPECT_NEAR(call(QStringLiteral("ZERIM.HORAS(:d)"),
                         {{QStringLiteral("d"), db::Value::fromDouble(k.days)}})
                        .toDouble(),
                    k.expected, 1e-9);
    }
    EXPECT_TRUE(call(QStringLiteral("ZERIM.HORAS(NULL)")).isNull());
}

TEST_F(ServerFunctions, TotalHoursOfAnOpeningPrintAsHoursAndMinutes) {
    // Closed 15/12 08:10, opened 16/12 10:40: 26 h 30 min whichever order the dates come in.
    for (const QString& args : {QStringLiteral("H.DATA_ABERTURA_CAMARA, H.DATA_FECHAMENTO_CAMARA"),
                                QStringLiteral("H.DATA_FECHAMENTO_CAMARA, H.DATA_ABERTURA_CAMARA")})
        EXPECT_EQ(scalar(*c, QStringLiteral("SELECT REPLACE( TO_CHAR(ZERIM.HORAS("
                                            "ZERIM.DIFERENCA_DATA_HORA(%1)) , 'FM999900D00') , "
                                            "',', ':' ) TOTAL_HORAS FROM "
                                            "ZERIM_PEC.HISTORICO_ABERTURA_CAMARA H")
                                 .arg(args))
                      .toString(),
                  QStringLiteral("26:30"));
    EXPECT_TRUE(call(QStringLiteral("ZERIM.DIFERENCA_DATA_HORA(NULL, SYSDATE)")).isNull());
}

TEST_F(ServerFunctions, DateArgumentsThatAreNoDatesGetTheConversionError) {
    // Short texts used to be read past their end looking for the time of day.
    for (const char* text :
         {"x", "y", "2026-12-1", "2026-12-15 1", "2026-12-15 10:00", "2026-12-15x10:00:00",
          "2026-02-30", "2026-12-15 24:00:00", "15/12/2026", "2026-12-15 10:00:00 "}) {
        SCOPED_TRACE(text);
        try {
            call(QStringLiteral("ZERIM.DIFERENCA_DATA_HORA(:a, '2026-12-15')"),
                 {{QStringLiteral("a"), db::Value::fromString(QString::fromUtf8(text))}});
            ADD_FAILURE() << "accepted";
        } catch (const db::Error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("ORA-01861: literal does not match format string")))
                << e.what();
        }
    }
    EXPECT_NEAR(call(QStringLiteral("ZERIM.DIFERENCA_DATA_HORA('2026-12-15 12:00:00', "
                                    "'2026-12-16')"))
                    .toDouble(),
                0.5, 1e-9);
}

TEST_F(ServerFunctions, ConcatenaDestinoListsActiveDestinationsPerSide) {
    const QString f = QStringLiteral("ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO");
    struct Case {
        QString args;
        QString expected;
    };
    for (const Case& k : {Case{QStringLiteral("100, 'A'"), QStringLiteral("HLT, UE, MI")},
                          Case{QStringLiteral("100, 'B'"), QStringLiteral("UE, MI")},
                          Case{QStringLiteral("100, 'AB'"), QStringLiteral("UE, MI")},
                          Case{QStringLiteral("100"), QStringLiteral("UE, MI")},
                          Case{QStringLiteral("101, 'A'"), QString()}}) {
        SCOPED_TRACE(k.args.toStdString());
        const db::Value v = call(QStringLiteral("%1(%2)").arg(f, k.args));
        if (k.expected.isEmpty())
            EXPECT_TRUE(v.isNull());
        else
            EXPECT_EQ(v.toString(), k.expected);
    }
}

TEST_F(ServerFunctions, ConcatenaAnomaliasListsReasonsOfTheControlPoint) {
    const QString f =
        QStringLiteral("ZERIM_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL");
    struct Case {
        QString args;
        QString expected;
    };
    for (const Case& k : {
             Case{QStringLiteral("100, 'PH', 0, 0, 'A'"), QStringLiteral("2,6")},
             Case{QStringLiteral("100, 'PH', 0, 0, 'B'"), QStringLiteral("1,6")},
             Case{QStringLiteral("100, 'PH', 0, 0, 'AB'"), QStringLiteral("1,2,6")},
             Case{QStringLiteral("100, 'PH', 2, 0, 'AB'"), QStringLiteral("6")},
             Case{QStringLiteral("100, 'PH', 0, 1, 'B'"),
                  QStringLiteral("1-HEMATOMA,6-CONTAMINACAO FECAL")},
             Case{QStringLiteral("100, 'TOALETE', 0, 0, 'A'"), QStringLiteral("7")},
             Case{QStringLiteral("101, 'PH', 0, 0, 'AB'"), QString()},
         }) {
        SCOPED_TRACE(k.args.toStdString());
        const db::Value v = call(QStringLiteral("%1(%2)").arg(f, k.args));
        if (k.expected.isEmpty())
            EXPECT_TRUE(v.isNull());
        else
            EXPECT_EQ(v.toString(), k.expected);
    }
    EXPECT_TRUE(errorOf([&] {
                    call(QStringLiteral("%1(100, 'PH', 0, 0, 'C')").arg(f));
                }).startsWith(QStringLiteral("ORA-20001")));
}

TEST_F(ServerFunctions, LotOwnerAndFarm) {
    EXPECT_EQ(call(QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(40)")).toString(),
              QStringLiteral("JOÃO BATISTA FERREIRA"));
    EXPECT_EQ(
        call(QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(40)")).toString(),
        QStringLiteral("FAZENDA SANTA RITA"));
    EXPECT_TRUE(call(QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(41)")).isNull());
}

TEST_F(ServerFunctions, PermissaoEmpresaFollowsTheUsersGrants) {
    EXPECT_EQ(call(QStringLiteral("ZERIM.PERMISSAO_EMPRESA(1)")).toInt(), 1);
    EXPECT_EQ(call(QStringLiteral("ZERIM.PERMISSAO_EMPRESA(2)")).toInt(), 0);
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_FIS.EMPRESA E WHERE "
                                        "ZERIM.PERMISSAO_EMPRESA( E.CODIGO_EMPRESA) = 1"))
                  .toInt(),
              1);
}

// The session keeps per-carcass results between statements; a change committed by anyone
// else shows in the next statement, as it would on the server.
TEST_F(ServerFunctions, RepeatedCallsFollowChangesCommittedElsewhere) {
    const QString destinos =
        QStringLiteral("ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(100, 'B')");
    const QString motivos = QStringLiteral(
        "ZERIM_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(100, 'PH', 0, 0, 'B')");
    ASSERT_EQ(call(destinos).toString(), QStringLiteral("UE, MI"));
    ASSERT_EQ(call(motivos).toString(), QStringLiteral("1,6"));
    ASSERT_EQ(call(destinos).toString(), QStringLiteral("UE, MI"));

    fixture.db().insert(QStringLiteral("ZERIM_PEC.CONFORMIDADE_DESTINO"),
                        {{QStringLiteral("ID_REGISTRO_ABATE"), 100},
                         {QStringLiteral("BANDA"), QStringLiteral("B")},
                         {QStringLiteral("ID_DESTINO_ABATE"), 1}});
    fixture.db().insert(
        QStringLiteral("ZERIM_PEC.HISTORICO_ANOMALIA"),
        {{QStringLiteral("ID_HISTORICO_ANOMALIA"), 99},
         {QStringLiteral("ID_REGISTRO_ABATE"), 100},
         {QStringLiteral("PONTO_CONTROLE"), QStringLiteral("PH")},
         {QStringLiteral("ID_AREA"), 1},
         {QStringLiteral("BANDA"), QStringLiteral("B")},
         {QStringLiteral("CODIGO_MOTIVO"), 2},
         {QStringLiteral("DATA_REGISTRO"), QDateTime(QDate(2026, 12, 16), QTime(11, 0))}});
    EXPECT_EQ(call(destinos).toString(), QStringLiteral("HLT, UE, MI"));
    EXPECT_EQ(call(motivos).toString(), QStringLiteral("1,6,2"));
}

// The destinations' codes and priorities are read once and kept; a change committed
// elsewhere must reach the next statement (a tie in priority lists by code).
TEST_F(ServerFunctions, ConcatenaDestinoFollowsDestinationsChangedElsewhere) {
    const QString f = QStringLiteral("ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(100, '%1')");
    ASSERT_EQ(call(f.arg(QStringLiteral("A"))).toString(), QStringLiteral("HLT, UE, MI"));
    fixture.db().exec(QStringLiteral(
        "UPDATE ZERIM_PEC__DESTINO_ABATE SET PRIORIDADE = 2 WHERE ID_DESTINO_ABATE = 4"));
    EXPECT_EQ(call(f.arg(QStringLiteral("A"))).toString(), QStringLiteral("HLT, MI, UE"));
    EXPECT_EQ(call(f.arg(QStringLiteral("AB"))).toString(), QStringLiteral("MI, UE"));
    fixture.db().exec(QStringLiteral(
        "UPDATE ZERIM_PEC__DESTINO_ABATE SET ATIVO = CASE ID_DESTINO_ABATE WHEN 2 THEN 0 "
        "WHEN 3 THEN 1 ELSE ATIVO END"));
    EXPECT_EQ(call(f.arg(QStringLiteral("A"))).toString(), QStringLiteral("HLT, MI, EUA"));
    EXPECT_EQ(call(f.arg(QStringLiteral("B"))).toString(), QStringLiteral("MI, EUA"));
    EXPECT_EQ(call(f.arg(QStringLiteral("AB"))).toString(), QStringLiteral("MI, EUA"));
}
