// The report's own statements against a small plant: two openings of line 1 on 15/12/2026
// (chamber A with five half carcasses plus a repeated reading, chamber B with two), an
// opening of an inactive chamber, lots, destinations with pH limits and reason codes.

#include "ReportStatements.h"

#include "TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>

namespace plantdb::dialect::test {
namespace {

QString str(const char* s) {
    return QString::fromUtf8(s);
}
const QString& str(const QString& s) {
    return s;
}
QVariant text(const char* s) {
    return QVariant(QString::fromUtf8(s));
}
const QVariant null;

class Report : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec(str(R"(
INSERT INTO ZERIM_FIS__EMPRESA (CODIGO_EMPRESA, SIF, CIDADE, UF) VALUES
  (7, '123', 'Campo Grande', 'MS'), (8, '456', 'Dourados', 'MS'), (99, '999', 'X', 'XX');
INSERT INTO ZERIM_PCP__LINHA_PRODUCAO VALUES
  (1, 7, 'Linha Bovinos', '123', 'Unidade 1', 1, 'M'),
  (2, 8, 'Abate B', NULL, NULL, 1, 'M'),
  (3, 7, 'Inativa', NULL, NULL, 0, 'M'),
  (4, 7, 'Desossa', NULL, NULL, 1, 'D'),
  (5, 99, 'Oculta', NULL, NULL, 1, 'M');
INSERT INTO ZERIM_PEC__PARAMETROS VALUES (7, 1, 'obs', 1);
INSERT INTO ZERIM_MAT__CAMARA VALUES
  (1, 101, 1, 'Resfriamento A', 1, 'C'),
  (2, 102, 2, 'Resfriamento B', 1, 'C'),
  (3, 103, 3, 'Inativa', 0, 'C'),
  (4, 104, 4, 'Congelamento', 1, 'F');
INSERT INTO ZERIM_MAT__ALMOXARIFADO VALUES (1, 7);
INSERT INTO ZERIM_MAT__ENDERECO_ALMOXARIFADO VALUES (1, 1), (1, 2), (1, 3), (1, 4);
INSERT INTO ZERIM_VEN__ENTIDADE VALUES (50, 500, 'João Operador');
INSERT INTO ZERIM_PEC__DESTINO_ABATE VALUES
  (1, 'UE', 'União Europeia', 'SISBOV', 5.5, 5.8, 5.5, 6.0, 'P', 1, 1),
  (2, 'CH', 'Chile', 'NORMAL', NULL, 6.2, NULL, NULL, 'P', 1, 2),
  (3, 'MI', 'Mercado Interno', NULL, NULL, NULL, NULL, NULL, 'P', 0, 3),
  (4, 'EX', 'Outro tipo', NULL, NULL, NULL, NULL, NULL, 'E', 1, 4),
  (5, 'PD', 'Pingo D''Água', NULL, NULL, NULL, NULL, NULL, 'P', 1, 0);
INSERT INTO ZERIM_PEC__TIPIFICACAO_GADO VALUES (1, 0, NULL), (2, 1, 'Graxaria');
INSERT INTO ZERIM_PEC__DIA VALUES (1, '105001');
INSERT INTO ZERIM_PEC__ORDEM_COMPRA_GADO VALUES (1, 7), (2, 8);
INSERT INTO ZERIM_PEC__LOTE_ABATE VALUES
  (1, 1, 1, '2026-12-15 00:00:00', 1),
  (2, 2, 2, '2026-12-15 00:00:00', 1),
  (3, 3, 1, '2026-12-16 00:00:00', 1),
  (4, 1, 1, '2026-12-15 00:00:00', 2);
INSERT INTO ZERIM_PEC__REGISTRO_ABATE VALUES
  (1, 1, 7, 1, 1, 'B1', 'EX', 1, NULL, 1),
  (2, 1, 7, 2, NULL, 'B2', 'EX', NULL, 2, 1),
  (3, 2, 7, 3, NULL, 'B3', 'NC', NULL, NULL, 2),
  (4, 2, 7, 4, 1, 'B4', NULL, 2, NULL, 1);
INSERT INTO ZERIM_PEC__HISTORICO_ABERTURA_CAMARA VALUES
  (11, 1, 1, '2026-12-15 00:00:00', '2026-12-15 06:00:00', '2026-12-16 08:30:00',
   '2026-12-15 07:00:00', '2026-12-15 09:00:00', 0, 50),
  (12, 2, 1, '2026-12-15 00:00:00', '2026-12-15 07:00:00', NULL, NULL, NULL, 1, NULL),
  (13, 3, 1, '2026-12-15 00:00:00', '2026-12-15 07:00:00', NULL, NULL, NULL, 0, NULL);
INSERT INTO ZERIM_PEC__HISTORICO_ABERTURA_CAMARA_ITEM VALUES
  (11, 1, 1, 5.8, 'EX', 1), (11, 1, 2, 5.9, 'EX', 1),
  (11, 2, 1, 6.1, 'EX', 1), (11, 2, 2, 6.0, 'NC', 2),
  (11, 3, 1, 6.5, 'NC', 2), (11, 3, 1, 6.5, 'NC', 2),
  (12, 4, 1, 5.7, 'EX', 2), (12, 4, 2, 5.6, 'EX', 2),
  (13, 1, 1, 5.5, 'EX', 1);
INSERT INTO ZERIM_PEC__MOTIVO_DESCLASSIFICACAO VALUES
  ('A1', 'Hematoma'), ('B2', 'Contusão'), ('C3', 'Outro');
)"));
        db.sessionSetUp();
    }

    void stage(int key, const QVariantList& values) {
        db.query(str("DELETE ZERIM.CLAUSULA_IN WHERE CHAVE = :Chave"), {{str("Chave"), key}});
        for (const QVariant& v : values) {
            const bool number = v.typeId() != QMetaType::QString;
            db.query(str("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , \n") +
                         (number ? str("NUMERO ) ") : str("CARACTER ) ")) +
                         str("\nVALUES ( :CHAVE , :DADOS )"),
                     {{str("CHAVE"), key}, {str("DADOS"), v}});
        }
    }

    QVariantMap mainParams(int situacao, int camara = 0, int procedencia = 0, int lote = 0) const {
        return {{str("ID_LINHA_PRODUCAO"), 1.0},
                {str("DATA_ABATE"), QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
                {str("SITUACAO"), situacao},
                {str("FILTRARCAMARA"), camara},
                {str("FILTRARPROCEDENCIA"), procedencia},
                {str("FILTRARLOTE"), lote}};
    }

    QVariantMap openingParams(int opening, int chamber, int situacao = 2) const {
        return {{str("Id_Historico_Abertura_Camara"), double(opening)},
                {str("id_camara"), double(chamber)},
                {str("SITUACAO"), situacao},
                {str("FILTRARPROCEDENCIA"), 0},
                {str("FILTRARLOTE"), 0}};
    }

    static std::vector<Row> column(const std::vector<Row>& rows, int c) {
        std::vector<Row> out;
        for (const Row& r : rows)
            out.push_back({r.at(c)});
        return out;
    }

    TestDatabase db;
};

TEST_F(Report, ProductionLinesOfPermittedCompaniesCurrentOneFirst) {
    const QString sql = str(report::linhaProducao);
    EXPECT_EQ(db.query(sql),
              (std::vector<Row>{{1, 7, text("Linha Bovinos"), 1}, {2, 8, text("Abate B"), 2}}));
    EXPECT_EQ(db.columnNames(sql), (QStringList{str("ID_LINHA_PRODUCAO"), str("CODIGO_EMPRESA"),
                                                str("DESCRICAO"), str("CAMPO_ORDEM")}));
    const Translation& t = db.translator().translate(sql);
    EXPECT_EQ(t.resultTypes[0]->precision, 9);
    EXPECT_EQ(t.resultTypes[3]->kind, ColumnType::Kind::Number);
}

TEST_F(Report, EmissionDateSettingOfTheLineCompany) {
    const QString sql = str(report::dataEmissao);
    EXPECT_EQ(db.query(sql, {{str("CODIGO_EMPRESA"), 7.0}}), (std::vector<Row>{{1}}));
    EXPECT_TRUE(db.query(sql, {{str("CODIGO_EMPRESA"), 8.0}}).empty());
}

TEST_F(Report, OpeningsOfTheLineAndDate) {
    const QString sql = str(report::relatorio);
    const auto rows = db.query(sql, mainParams(2));
    const QStringList names = db.columnNames(sql);
    ASSERT_EQ(names.size(), 10 + 12);
    EXPECT_EQ(names.mid(0, 3), (QStringList{str("ID_HISTORICO_ABERTURA_CAMARA"), str("ID_CAMARA"),
                                            str("ID_LINHA_PRODUCAO")}));
    EXPECT_EQ(names.mid(10),
              (QStringList{str("SIF"), str("DESCRICAO_LINHA"), str("CODIGO_CAMARA"),
                           str("DESCRICAO_CAMARA"), str("CODIGO_ENTIDADE"), str("NOME_ENTIDADE"),
                           str("USUARIO"), str("TOTAL_HORAS"), str("DESC_MATURACA"),
                           str("SITUACAO_FILTRO"), str("OBSERVACAO_CHECAGEM_PH"),
                           str("TOTAL_CABECAS_CAMARA")}));
    ASSERT_EQ(rows.size(), 2u); // the inactive chamber's opening is left out
    const Row& a = rows[0];
    EXPECT_EQ(a[0], QVariant(11));
    EXPECT_EQ(a[3], text("2026-12-15 00:00:00"));
    EXPECT_EQ(a[10], text("Serviço de Inspeção Federal - 123 - Unidade 1"));
    EXPECT_EQ(a[13], text("1 - Resfriamento A"));
    EXPECT_EQ(a[14], QVariant(500));
    EXPECT_EQ(a[15], text("João Operador"));
    EXPECT_EQ(a[16], text("OPERADOR"));
    EXPECT_EQ(a[17], text("26:50"));
    EXPECT_EQ(a[18], text("SEM MATURAÇÃO"));
    EXPECT_EQ(a[19], text("Todas"));
    EXPECT_EQ(a[20], text("obs"));
    EXPECT_EQ(a[21], QVariant(3)); // six item rows, counted before DISTINCT
    const Row& b = rows[1];
    EXPECT_EQ(b[0], QVariant(12));
    EXPECT_TRUE(b[14].isNull()); // no employee: outer join
    EXPECT_TRUE(b[17].isNull()); // not closed yet
    EXPECT_EQ(b[18], text("MATURAÇÃO"));
    EXPECT_EQ(b[21], QVariant(1));

    const Translation& t = db.translator().translate(sql);
    EXPECT_EQ(t.resultTypes[3]->kind, ColumnType::Kind::Date);
    EXPECT_EQ(t.resultTypes[21]->kind, ColumnType::Kind::Number);
    EXPECT_EQ(t.params.size(), 6);
}

TEST_F(Report, OpeningsFilteredBySituationChamberDestinationAndLot) {
    const QString sql = str(report::relatorio);
    auto ids = [&](const QVariantMap& p) {
        std::vector<Row> out;
        for (const Row& r : db.query(sql, p))
            out.push_back({r[0], r[19], r[21]});
        return out;
    };
    // Record 4 has no classification: it passes only under "Todas".
    EXPECT_EQ(ids(mainParams(0)), (std::vector<Row>{{11, text("Conforme"), 2}}));
    EXPECT_EQ(ids(mainParams(1)), (std::vector<Row>{{11, text("Não Conforme"), 1}}));
    stage(2, {102});
    EXPECT_EQ(ids(mainParams(2, 1)), (std::vector<Row>{{12, text("Todas"), 1}}));
    stage(3, {str("CH")});
    EXPECT_EQ(ids(mainParams(2, 0, 1)),
              (std::vector<Row>{{11, text("Todas"), 1}, {12, text("Todas"), 1}}));
    stage(4, {2});
    EXPECT_EQ(ids(mainParams(2, 0, 0, 1)),
              (std::vector<Row>{{11, text("Todas"), 1}, {12, text("Todas"), 1}}));
    stage(4, {9});
    EXPECT_TRUE(ids(mainParams(2, 0, 0, 1)).empty());
    // With the flags off, whatever the keys hold restricts nothing.
    EXPECT_EQ(ids(mainParams(2)).size(), 2u);
}

TEST_F(Report, HalfCarcassesOfAnOpening) {
    const QString sql = str(report::relatorioItem);
    const auto rows = db.query(sql, openingParams(11, 1));
    const QStringList names = db.columnNames(sql);
    ASSERT_EQ(names.size(), 16);
    EXPECT_EQ(
        names.mid(3, 11),
        (QStringList{str("LOTE"), str("SEQUENCIAL"), str("BANDA"), str("NUMERO_DIA"),
                     str("VALOR_PH"), str("STATUS1"), str("STATUS"), str("SEQUENCIA_ABATE"),
                     str("CLASSIFICACAO_RASTREABILIDADE"), str("PROCEDENCIA"), str("ANOMALIAS")}));
    EXPECT_EQ(names.last(), str("TOTAL_CABECAS"));
    std::vector<Row> got;
    for (const Row& r : rows)
        got.push_back(r.mid(3));
    const std::vector<Row> expected{
        {1, 1, text("A"), text("105001"), 5.8, text("EX"), text("UE1/A"), text("1-A"),
         text("SISBOV"), text("UE"), text("A1,B2"), 1, 1},
        {1, 1, text("B"), text("105001"), 5.9, text("EX"), text("UE1/B"), text("1-B"),
         text("SISBOV"), text("UE"), text("A1,B2"), 1, 1},
        {1, 2, text("A"), text("B2"), 6.1, text("EX"), text("UE2/A"), text("2-A"), text("SISBOV"),
         text("UE"), null, 1, 1},
        {1, 2, text("B"), text("B2"), 6.0, text("NC"), text("UE2/B"), text("2-B"), text("NORMAL"),
         text("CH"), null, 1, 1},
        // the repeated reading shows once and counts twice
        {2, 3, text("A"), text("B3"), 6.5, text("NC"), text("Graxaria"), text("3-A"),
         text("NORMAL"), text("CH"), null, 2, 2},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(rows[0].mid(0, 3), (Row{1, 101, text("1 - Resfriamento A")}));
    // Another chamber's opening id with this chamber gives nothing of it.
    EXPECT_TRUE(db.query(sql, openingParams(11, 2)).empty());
}

TEST_F(Report, StatusTotalsOfAnOpening) {
    auto rows = db.query(str(report::total), openingParams(11, 1));
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a[1].toString() + a[0].toString() < b[1].toString() + b[0].toString();
    });
    const QVariant ok = text("Número de Carcaças Aprovadas:");
    const QVariant nok = text("Número de Carcaças Reprovadas:");
    EXPECT_EQ(rows, (std::vector<Row>{{text("UE1/*"), ok, 2, 5},
                                      {text("UE2/*"), ok, 1, 5},
                                      {text("Graxaria"), nok, 1, 5},
                                      {text("UE2/*"), nok, 1, 5}}));
    EXPECT_EQ(db.columnNames(str(report::total)),
              (QStringList{str("STATUS"), str("SITUACAO"), str("QUANTIDADE"), str("QTDE_TOTAL")}));
}

TEST_F(Report, LotsOfAnOpening) {
    EXPECT_EQ(db.query(str(report::lotes), openingParams(11, 1)), (std::vector<Row>{{1}, {2}}));
    EXPECT_EQ(db.query(str(report::lotes), openingParams(12, 2)), (std::vector<Row>{{2}}));
    EXPECT_TRUE(db.query(str(report::lotes), openingParams(12, 2, 0)).empty());
}

TEST_F(Report, LegendsFromTheStagedSelection) {
    const auto source = db.query(str(report::anomalias), mainParams(2));
    ASSERT_EQ(source.size(), 8u);
    std::vector<Row> siglas = column(source, 1);
    std::sort(siglas.begin(), siglas.end(),
              [](const Row& a, const Row& b) { return a[0].toString() < b[0].toString(); });
    EXPECT_EQ(siglas, (std::vector<Row>{{text("CH")},
                                        {text("CH")},
                                        {text("CH")},
                                        {text("CH")},
                                        {text("CH")},
                                        {text("UE")},
                                        {text("UE")},
                                        {text("UE")}}));
    const auto reasons = std::count_if(source.begin(), source.end(), [](const Row& r) {
        return r[0] == QVariant(QStringLiteral("A1,B2"));
    });
    EXPECT_EQ(reasons, 2);

    // What PrepararLegendas stages: a destination per half carcass, every reason code.
    const QString ins = str("INSERT INTO ZERIM.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)\n"
                            "VALUES ( :CHAVE , :HABILITACAO, :QTDE )");
    for (const Row& r : source)
        db.query(ins, {{str("CHAVE"), 5}, {str("HABILITACAO"), r[1]}, {str("QTDE"), 1.0}});
    for (const char* code : {"A1", "B2", "A1", "B2", "", "ZZ"})
        db.query(ins, {{str("CHAVE"), 6}, {str("HABILITACAO"), str(code)}, {str("QTDE"), 1.0}});

    const QString legenda = str(report::legenda);
    EXPECT_EQ(
        db.query(legenda, {{str("ID_CAMARA"), 1.0}, {str("ID_HISTORICO_ABERTURA_CAMARA"), 11.0}}),
        (std::vector<Row>{{text("NORMAL"), text("CH - Chile"), text("<= 6,20"), null, 6.2, null,
                           null, 1, text("pH Aceito"), 0},
                          {text("SISBOV"), text("UE - União Europeia"), text(">= 5,50 E <= 5,80"),
                           5.5, 5.8, 5.5, 6.0, 1, text("pH Aceito"), 0}}));
    // A maturation opening shows the matured limits; Chile has none.
    EXPECT_EQ(
        db.query(legenda, {{str("ID_CAMARA"), 2.0}, {str("ID_HISTORICO_ABERTURA_CAMARA"), 12.0}}),
        (std::vector<Row>{{text("NORMAL"), text("CH - Chile"), null, null, 6.2, null, null, 2,
                           text("pH Aceito Maturacao"), 1}}));
    EXPECT_EQ(
        db.query(str(report::legendaAnomalias)),
        (std::vector<Row>{{text("A1"), text("Hematoma"), 2}, {text("B2"), text("Contusão"), 2}}));
}

// The pickers' statements, composed as the window composes them.
QString join(const QStringList& pieces, const std::map<qsizetype, QString>& after) {
    QString s;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        s += pieces[k];
        if (const auto it = after.find(k); it != after.end())
            s += it->second;
    }
    return s;
}

QString quoted(const QString& v) {
    QString q = v;
    q.replace(QLatin1Char('\''), str("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString destinos() {
    return join(report::pickerDestinos, {});
}
QString lotes(const QString& company, const QString& date) {
    return join(report::pickerLotes, {{0, company}, {1, quoted(date)}});
}
QString camaras(const QString& company, const QString& date) {
    return join(report::pickerCamaras, {{0, company}, {5, quoted(date)}});
}

// The search dialog's statement around a picker's text.
QString search(const QString& picker, const QString& whereLine = {}, const QString& flagLine = {}) {
    QStringList lines{str("SELECT T.*  FROM ("), picker, str(") T "), str("/* Clausula WHERE */")};
    if (!whereLine.isEmpty())
        lines << whereLine;
    lines << str("/* Clausula ORDER BY */");
    if (!flagLine.isNull())
        lines << flagLine;
    return lines.join(QLatin1Char('\n'));
}

TEST_F(Report, PickersListWhatIsNotStagedYet) {
    stage(3, {str("CH")});
    EXPECT_EQ(db.query(search(destinos())),
              (std::vector<Row>{{0, text("PD"), text("Pingo D'Água"), 1},
                                {0, text("UE"), text("União Europeia"), 1},
                                {0, text("MI"), text("Mercado Interno"), 0}}));
    EXPECT_EQ(db.columnNames(search(destinos())),
              (QStringList{str("SEL"), str("Destino"), str("Descrição"), str("ATIVO")}));

    stage(4, {2});
    EXPECT_EQ(db.query(search(lotes(str("7"), str("15/12/2026")))),
              (std::vector<Row>{{0, 1, text("( 1 )Pecuarista 1 - Fazenda 1")}}));
    EXPECT_EQ(db.columnNames(search(lotes(str("7"), str("15/12/2026")))),
              (QStringList{str("SEL"), str("Sequência"), str("Propriedade Rural")}));
    // A date box holding a quote sends it doubled: the statement stays whole and the text
    // fails as a date, not as SQL.
    try {
        db.query(search(lotes(str("7"), str("15/12/20'26"))));
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(str("ORA-01830"))) << e.message().toStdString();
    }

    stage(1, {101});
    EXPECT_EQ(
        db.query(search(camaras(str("7"), str("15/12/2026")))),
        (std::vector<Row>{{0, 102, text("Resfriamento B"), 1}, {0, 103, text("Inativa"), 0}}));
    EXPECT_EQ(
        db.query(search(camaras(str("7"), str("15/12/2026")),
                        str("WHERE Upper(\"Descrição\") LIKE '%%' "), str(" AND ATIVO = 1 "))),
        (std::vector<Row>{{0, 102, text("Resfriamento B"), 1}}));
    EXPECT_TRUE(db.query(search(camaras(str("8"), str("15/12/2026")))).empty());
}

TEST_F(Report, SearchWordsAreReadAsLiteralsWhateverTheyHold) {
    const QString picker = destinos();
    auto find = [&](const QString& where, const QString& flag = str(" AND ATIVO = 1 ")) {
        std::vector<Row> out;
        for (const Row& r : db.query(search(picker, where, flag)))
            out.push_back({r[1]});
        return out;
    };
    EXPECT_EQ(find(str("WHERE Upper(\"Descrição\") LIKE '%UNI%' ")),
              (std::vector<Row>{{text("UE")}}));
    EXPECT_EQ(find(str("WHERE Upper(\"Descrição\") LIKE '%D''ÁGUA%' ")),
              (std::vector<Row>{{text("PD")}}));
    EXPECT_EQ(find(str("WHERE Lower(\"Descrição\") LIKE '%d''água' ")),
              (std::vector<Row>{{text("PD")}}));
    EXPECT_EQ(find(str("WHERE \"Destino\" = 'UE' "), str(" AND ATIVO = 0 ")), (std::vector<Row>{}));
    EXPECT_EQ(find(str("WHERE \"Destino\" >= 'PD' "), str("")),
              (std::vector<Row>{{text("PD")}, {text("UE")}}));
    // Quotes, comment markers and semicolons inside the word stay inside the literal.
    for (const char* word :
         {"%' OR '1'='1%", "%/* x */%", "%--%", "%;%", "%'); DELETE ZERIM.CLAUSULA_IN; --%"}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(
            find(str("WHERE Upper(\"Descrição\") LIKE ") + quoted(str(word)) + str(" ")).empty());
    }
    // The same word bound as a parameter.
    EXPECT_TRUE(db.query(search(picker, str("WHERE Upper(\"Descrição\") LIKE :PALAVRA ")),
                         {{str("PALAVRA"), str("%' OR '1'='1")}})
                    .empty());
    EXPECT_EQ(db.query(search(picker, str("WHERE \"Destino\" = :PALAVRA ")),
                       {{str("PALAVRA"), str("UE")}})
                  .size(),
              1u);
    // An empty word matches every row whose field is not null.
    EXPECT_EQ(find(str("WHERE Upper(\"Descrição\") LIKE '%%' "), str("")).size(), 4u);
}

TEST_F(Report, SearchOnNumbersAndUnknownFields) {
    const QString picker = camaras(str("7"), str("15/12/2026"));
    EXPECT_EQ(db.query(search(picker, str("WHERE \"Código\" = '102' "))).size(), 1u);
    EXPECT_EQ(db.query(search(picker, str("WHERE Upper(\"Código\") LIKE '10%' "))).size(), 3u);
    EXPECT_EQ(db.query(search(picker, str("WHERE \"Código\" > '101' "))).size(), 2u);
    // A word that is no number fails on a number field, as on the server.
    try {
        db.query(search(picker, str("WHERE \"Código\" = 'abc' ")));
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(str("ORA-01722")));
    }
    // A misspelt field is an invalid identifier, never a text to compare with.
    try {
        db.translator().translate(search(picker, str("WHERE Upper(\"Descricao\") LIKE '%A%' ")));
        FAIL();
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.message(), str("ORA-00904: \"Descricao\": invalid identifier"));
    }
    // The flag line against a statement without the ATIVO column.
    const QString noFlag = lotes(str("7"), str("15/12/2026"));
    try {
        db.translator().translate(
            search(noFlag, str("WHERE \"Sequência\" = '1' "), str(" AND ATIVO = 1 ")));
        FAIL();
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.message(), str("ORA-00904: \"ATIVO\": invalid identifier"));
    }
}

} // namespace
} // namespace plantdb::dialect::test
