#include "PlantFixture.h"
#include "plantdb/PlantCatalog.h"
#include "plantdb/PlantDbDriver.h"
#include "plantdb/Schema.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <tuple>
#include <vector>

using namespace plantdb;
using namespace plantdb::test;

// Every server object the module's statements read, with the columns they use.
TEST(Catalog, KnowsEveryTableAndColumnTheModuleReads) {
    PlantFixture f;
    createSessionTables(f.db().handle());
    PlantCatalog catalog(f.db().handle());
    const std::vector<std::pair<const char*, const char*>> objects = {
        {"ZERIM.CLAUSULA_IN", "CHAVE NUMERO DATA CARACTER"},
        {"ZERIM_PEC.HISTORICO_ABERTURA_CAMARA",
         "ID_HISTORICO_ABERTURA_CAMARA ID_CAMARA ID_LINHA_PRODUCAO DATA_ABATE "
         "DATA_ABERTURA_CAMARA DATA_FECHAMENTO_CAMARA DATA_INICIO_COLETA DATA_FIM_COLETA "
         "MATURACAO ID_ENTIDADE_FUNCIONARIO"},
        {"ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
         "ID_HISTORICO_ABERTURA_CAMARA ID_REGISTRO_ABATE BANDA VALOR_PH RESULTADO_CLASSIFICACAO "
         "ID_DESTINO_ABATE"},
        {"ZERIM_PEC.REGISTRO_ABATE",
         "ID_REGISTRO_ABATE ID_LOTE_ABATE CODIGO_EMPRESA SEQUENCIA_ABATE ID_DIA NUMERO_BRINCO "
         "RESULTADO_CLASSIFICACAO PROCEDENCIA_PH PROCEDENCIA_PH_B ID_TIPIFICACAO"},
        {"ZERIM_PEC.LOTE_ABATE",
         "ID_LOTE_ABATE SEQUENCIA ID_DESTINO_ABATE DATA ID_ORDEM_COMPRA_GADO"},
        {"ZERIM_PEC.DIA", "ID_DIA NUMERO_DIA"},
        {"ZERIM_PEC.DESTINO_ABATE",
         "ID_DESTINO_ABATE SIGLA DESCRICAO CLASSIFICACAO_RASTREABILIDADE MINIMO_PH LIMITE_PH "
         "MINIMO_PH_MATURADO LIMITE_PH_MATURADO TIPO_DESTINO ATIVO PRIORIDADE"},
        {"ZERIM_PEC.TIPIFICACAO_GADO", "ID_TIPIFICACAO_GADO GRAXARIA MOTIVO_DESCLASSIFICACAO"},
        {"ZERIM_PEC.PARAMETROS",
         "CODIGO_EMPRESA UTILIZA_DESCLASSIFICACAO_BANDA OBSERVACAO_CHECAGEM_PH "
         "DATA_EMISSAO_RELATORIO"},
        {"ZERIM_PEC.MOTIVO_DESCLASSIFICACAO", "CODIGO DESCRICAO"},
        {"ZERIM_PEC.ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO CODIGO_EMPRESA"},
        {"ZERIM_PCP.LINHA_PRODUCAO",
         "ID_LINHA_PRODUCAO CODIGO_EMPRESA DESCRICAO SIF LOCAL_PRODUCAO ATIVA TIPO_PROCESSO"},
        {"ZERIM_MAT.CAMARA", "ID_CAMARA CODIGO_CAMARA NUMERO_CAMARA DESCRICAO ATIVO TIPO_CAMARA"},
        {"ZERIM_MAT.ENDERECO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO ID_CAMARA"},
        {"ZERIM_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO CODIGO_EMPRESA"},
        {"ZERIM_FIS.EMPRESA", "CODIGO_EMPRESA SIF CIDADE UF LOGOTIPO"},
        {"ZERIM_VEN.ENTIDADE", "ID_ENTIDADE CODIGO_ENTIDADE NOME"},
    };
    for (const auto& [table, columns] : objects) {
        const QString t = QString::fromLatin1(table);
        ASSERT_TRUE(catalog.hasTable(t)) << table;
        for (const QString& column : QString::fromLatin1(columns).split(u' '))
            EXPECT_TRUE(catalog.columnType(t, column).has_value())
                << table << "." << column.toStdString();
    }
    for (const char* function :
         {"ZERIM.SET_NLS_PARAMETERS", "ZERIM.PKG_ZERIM.SET_EMPRESA", "ZERIM.PKG_ZERIM.Get_Empresa",
          "ZERIM.PERMISSAO_EMPRESA", "ZERIM.HORAS", "ZERIM.DIFERENCA_DATA_HORA",
          "ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO",
          "ZERIM_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL",
          "ZERIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE",
          "ZERIM_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE"})
        EXPECT_TRUE(catalog.function(QString::fromLatin1(function)).has_value()) << function;
    // The account tables are not server objects.
    EXPECT_FALSE(catalog.hasTable(QStringLiteral("SEG_USUARIO")));
}

// The staged-list lookups are rewritten only where an index leads with the columns asked
// about; each index counts on its own, the staging table's (a session's own) included.
TEST(Catalog, KnowsWhichColumnsEachIndexLeadsWith) {
    PlantFixture f;
    createSessionTables(f.db().handle());
    PlantCatalog catalog(f.db().handle());
    const QString items = QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM");
    const std::vector<std::tuple<QString, QStringList, bool>> cases = {
        {QStringLiteral("ZERIM.CLAUSULA_IN"), {"CHAVE"}, true},
        {QStringLiteral("zerim.clausula_in"), {"caracter", "chave"}, true},
        {QStringLiteral("ZERIM.CLAUSULA_IN"), {"CARACTER"}, false},
        {items, {"ID_HISTORICO_ABERTURA_CAMARA"}, true},
        {items, {"ID_REGISTRO_ABATE"}, true},
        // Two indexes of one column each are no index on both.
        {items, {"ID_HISTORICO_ABERTURA_CAMARA", "ID_REGISTRO_ABATE"}, false},
        {items, {"BANDA"}, false},
        {QStringLiteral("ZERIM_PEC.NAO_EXISTE"), {"ID"}, false},
    };
    for (const auto& [table, columns, indexed] : cases)
        EXPECT_EQ(catalog.hasIndexOn(table, columns), indexed)
            << table.toStdString() << " " << columns.join(' ').toStdString();
}

TEST(Catalog, DeclaredTypesAreReadBack) {
    struct Case {
        const char* declared;
        dialect::ColumnType::Kind kind;
        int precision, scale, length;
    };
    using K = dialect::ColumnType::Kind;
    for (const Case& k :
         {Case{"NUMBER(9,0)", K::Number, 9, 0, 0}, Case{"NUMBER(4,2)", K::Number, 4, 2, 0},
          Case{"NUMBER", K::Number, 0, 0, 0}, Case{"NUMBER(3)", K::Number, 3, 0, 0},
          Case{"DATE", K::Date, 0, 0, 0}, Case{"VARCHAR2(60)", K::Text, 0, 0, 60},
          Case{"BLOB", K::Blob, 0, 0, 0}}) {
        const auto t = parseDeclaredType(QString::fromLatin1(k.declared));
        ASSERT_TRUE(t.has_value()) << k.declared;
        EXPECT_EQ(t->kind, k.kind) << k.declared;
        EXPECT_EQ(t->precision, k.precision) << k.declared;
        EXPECT_EQ(t->scale, k.scale) << k.declared;
        EXPECT_EQ(t->length, k.length) << k.declared;
    }
    EXPECT_FALSE(parseDeclaredType(QStringLiteral("INTEGER")).has_value());
}

TEST(DemoDatabase, GetsFreshPasswordsThatOpenIt) {
    QTemporaryDir dir;
    DemoOptions demo;
    demo.days = 1;
    demo.animalsPerDay = 20;
    demo.chambers = 2;
    const DemoDatabase a =
        createDemoDatabase(dir.filePath(QStringLiteral("a.db")), demo, false, kFixtureIterations);
    EXPECT_NE(generatePassword(), generatePassword());
    EXPECT_NE(a.userPassword, a.rolePassword);
    EXPECT_GE(a.userPassword.size(), 16);
    EXPECT_TRUE(QFileInfo::exists(a.path));
    db::Connection c;
    c.setDriver(std::make_shared<PlantDbDriver>());
    c.params().set(QStringLiteral("Database"), a.uri);
    c.params().set(QStringLiteral("User_Name"), a.userName);
    c.params().set(QStringLiteral("Password"), a.userPassword);
    c.open();
    // Generated passwords also work unquoted.
    exec(c, QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(a.roleName, a.rolePassword));
    EXPECT_GT(
        scalar(c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"))
            .toInt(),
        0);
}

TEST(DemoDatabase, IsKeptWithItsAccountsWhileCurrentAndMadeAnewWhenStale) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    DemoOptions demo;
    demo.lastDay = QDate(2026, 12, 14);
    demo.days = 1;
    demo.animalsPerDay = 20;
    demo.chambers = 2;
    const DemoDatabase first = prepareDemoDatabase(path, demo, kFixtureIterations);
    PlantDatabase::open(path).exec(
        QStringLiteral("INSERT INTO ZERIM_PEC__MOTIVO_DESCLASSIFICACAO (CODIGO, DESCRICAO) "
                       "VALUES (999, 'MARCA')"));
    auto marked = [&] {
        auto stmt =
            prepare(PlantDatabase::open(path).handle(),
                    QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC__MOTIVO_DESCLASSIFICACAO "
                                   "WHERE CODIGO = 999"));
        return sqlite3_step(stmt.get()) == SQLITE_ROW && sqlite3_column_int(stmt.get(), 0) == 1;
    };
    auto logOn = [](const DemoDatabase& d, const QString& password) {
        db::Connection c;
        c.setDriver(std::make_shared<PlantDbDriver>());
        c.params().set(QStringLiteral("Database"), d.uri);
        c.params().set(QStringLiteral("User_Name"), d.userName);
        c.params().set(QStringLiteral("Password"), password);
        return errorOf([&] {
            c.open();
            exec(c, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY %1").arg(d.rolePassword));
        });
    };

    const DemoDatabase second = prepareDemoDatabase(path, demo, kFixtureIterations);
    EXPECT_TRUE(marked());
    EXPECT_EQ(second.userPassword, first.userPassword);
    EXPECT_EQ(logOn(second, second.userPassword), QString());

    demo.lastDay = QDate(2026, 12, 15);
    const DemoDatabase third = prepareDemoDatabase(path, demo, kFixtureIterations);
    EXPECT_FALSE(marked());
    EXPECT_NE(third.userPassword, first.userPassword);
    EXPECT_TRUE(logOn(third, first.userPassword).startsWith(QStringLiteral("ORA-01017")));
    EXPECT_EQ(logOn(third, third.userPassword), QString());
}
