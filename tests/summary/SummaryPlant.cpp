/*
 * Fills a test plant database with fixed rows for one company, small enough that its summary can
 * be worked out by hand. The rows go in parents first: company, lines, destinations and chambers,
 * then openings, one lot, its records and last the readings. They refer to each other by literal
 * ids, so changing an id in one table means changing it in each table that uses it. Some rows
 * exist only to be left out of a count or to carry missing values.
 */
#include "tests/summary/SummaryPlant.h"

#include <QDateTime>
#include <QVariant>

namespace summarytest {

namespace {

// Slaughter dates are stored as date-times with a zero time, in local time, so rows of one day
// carry equal values.
QDateTime midnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

} // namespace

void addSummaryPlant(plantdb::PlantDatabase& db) {
    using V = QVariant;
    db.insert(QStringLiteral("ZERIM_FIS.EMPRESA"),
              {{QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("FRIGORÍFICO TESTE LTDA")},
               {QStringLiteral("SIF"), QStringLiteral("2979")},
               {QStringLiteral("CIDADE"), QStringLiteral("BARRA DO GARÇAS")},
               {QStringLiteral("UF"), QStringLiteral("MT")}});
    db.insert(QStringLiteral("ZERIM_PEC.PARAMETROS"),
              {{QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 0}});
    struct Line {
        int id;
        const char* description;
        int active;
    };
    for (const Line& l : {Line{1, "ABATE DE BOVINOS - LINHA 1", 1}, Line{2, "LINHA PARADA", 0}})
        db.insert(QStringLiteral("ZERIM_PCP.LINHA_PRODUCAO"),
                  {{QStringLiteral("ID_LINHA_PRODUCAO"), l.id},
                   {QStringLiteral("CODIGO_EMPRESA"), 1},
                   {QStringLiteral("DESCRICAO"), QString::fromLatin1(l.description)},
                   {QStringLiteral("ATIVA"), l.active},
                   {QStringLiteral("TIPO_PROCESSO"), QStringLiteral("M")}});
    // A default V() carries no value, which keeps a missing limit distinct from a limit of zero.
    // Ids 1 and 2 must stay equal to kHlt and kChn.
    struct Destination {
        int id;
        const char* code;
        V classification, minimum, limit, maturedMinimum, maturedLimit;
    };
    // The matured limits are the wider ones: 5.95 is over HLT's 5.8 but within its matured 6.0.
    for (const Destination& d : {
             Destination{1, "HLT", 1, 5.5, 5.8, 5.5, 6.0},
             Destination{2, "CHN", 2, V(), 6.0, V(), 6.2},
             Destination{3, "MI", 4, V(), V(), V(), V()},
             Destination{4, "LG", V(), V(), 6.4, V(), 6.5},
             Destination{5, "UE", 1, 5.4, 5.9, 5.4, 6.1},
         })
        db.insert(QStringLiteral("ZERIM_PEC.DESTINO_ABATE"),
                  {{QStringLiteral("ID_DESTINO_ABATE"), d.id},
                   {QStringLiteral("SIGLA"), QString::fromLatin1(d.code)},
                   {QStringLiteral("DESCRICAO"), QStringLiteral("DESTINO ") + d.code},
                   {QStringLiteral("CLASSIFICACAO_RASTREABILIDADE"), d.classification},
                   {QStringLiteral("MINIMO_PH"), d.minimum},
                   {QStringLiteral("LIMITE_PH"), d.limit},
                   {QStringLiteral("MINIMO_PH_MATURADO"), d.maturedMinimum},
                   {QStringLiteral("LIMITE_PH_MATURADO"), d.maturedLimit},
                   {QStringLiteral("TIPO_DESTINO"), QStringLiteral("P")},
                   {QStringLiteral("ATIVO"), 1},
                   {QStringLiteral("PRIORIDADE"), d.id}});
    // Id, code and number differ for each chamber (10, 101 and 1 for the first), so using one in
    // place of another shows up.
    struct Chamber {
        int id, number;
        const char* description;
        int active;
    };
    for (const Chamber& c :
         {Chamber{10, 1, "RESFRIAMENTO 01", 1}, Chamber{11, 2, "RESFRIAMENTO 02", 1},
          Chamber{12, 3, "RESFRIAMENTO 03 (DESATIVADA)", 0}})
        db.insert(QStringLiteral("ZERIM_MAT.CAMARA"),
                  {{QStringLiteral("ID_CAMARA"), c.id},
                   {QStringLiteral("CODIGO_CAMARA"), 100 + c.number},
                   {QStringLiteral("NUMERO_CAMARA"), c.number},
                   {QStringLiteral("DESCRICAO"), QString::fromLatin1(c.description)},
                   {QStringLiteral("ATIVO"), c.active},
                   {QStringLiteral("TIPO_CAMARA"), QStringLiteral("C")}});
    // An opening ties a chamber and a line to one slaughter day; readings get their day and
    // maturation flag through it.
    struct Opening {
        int id, chamber, line;
        QDate day;
        int matured;
    };
    // Only opening 2 is matured. Opening 5 has no readings, while 3 and 6 belong to the retired
    // chamber and the inactive line.
    for (const Opening& o :
         {Opening{1, 10, 1, kDay1, 0}, Opening{2, 10, 1, kDay2, 1}, Opening{3, 12, 1, kDay1, 0},
          Opening{4, 10, 1, kDay4, 0}, Opening{5, 11, 1, kDay2, 0}, Opening{6, 10, 2, kDay1, 0}})
        db.insert(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA"),
                  {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), o.id},
                   {QStringLiteral("ID_CAMARA"), o.chamber},
                   {QStringLiteral("ID_LINHA_PRODUCAO"), o.line},
                   {QStringLiteral("DATA_ABATE"), midnight(o.day)},
                   {QStringLiteral("MATURACAO"), o.matured}});
    // Every record hangs on this one lot dated kDay1, though openings run to kDay4, so the lot's
    // date can't tell the day of a reading.
    db.insert(QStringLiteral("ZERIM_PEC.LOTE_ABATE"), {{QStringLiteral("ID_LOTE_ABATE"), 40},
                                                       {QStringLiteral("CODIGO_EMPRESA"), 1},
                                                       {QStringLiteral("SEQUENCIA"), 1},
                                                       {QStringLiteral("DATA"), midnight(kDay1)},
                                                       {QStringLiteral("ID_DESTINO_ABATE"), kHlt}});
    struct Record {
        int id;
        const char* result;
        V destination; // PROCEDENCIA_PH; the lot's (HLT) when empty
    };
    // The sequence is the id less 99, so record 100 is animal 1. Records 104 and 106 appear only
    // in readings that must not count.
    for (const Record& r : {Record{100, "EX", V()}, Record{101, "MI", kChn}, Record{102, "EX", V()},
                            Record{103, "MI", kChn}, Record{104, "EX", V()}, Record{105, "EX", V()},
                            Record{106, "EX", V()}})
        db.insert(QStringLiteral("ZERIM_PEC.REGISTRO_ABATE"),
                  {{QStringLiteral("ID_REGISTRO_ABATE"), r.id},
                   {QStringLiteral("ID_LOTE_ABATE"), 40},
                   {QStringLiteral("CODIGO_EMPRESA"), 1},
                   {QStringLiteral("SEQUENCIA_ABATE"), r.id - 99},
                   {QStringLiteral("RESULTADO_CLASSIFICACAO"), QString::fromLatin1(r.result)},
                   {QStringLiteral("PROCEDENCIA_PH"), r.destination}});
    // One reading of a half carcass: side 1 is the A half and side 2 the B half in the header's
    // table. The destination repeats what the record resolves to, its own or else the lot's, so
    // change both together.
    struct Item {
        int id, opening, record, side;
        double ph;
        V result;
        int destination;
    };
    const QString ex = QStringLiteral("EX");
    const QString mi = QStringLiteral("MI");
    // Item 4 has no result of its own, and item 6 says MI where its record 102 says EX, so the two
    // levels can be told apart. The uncounted 5.00 readings lie below the lowest counted pH, 5.55,
    // so letting one in would also shift a minimum.
    for (const Item& i : {Item{1, 1, 100, 1, 5.60, ex, kHlt}, Item{2, 1, 100, 2, 5.70, ex, kHlt},
                          Item{3, 1, 101, 1, 5.90, mi, kChn}, Item{4, 1, 101, 2, 6.10, V(), kChn},
                          Item{5, 2, 102, 1, 5.95, ex, kHlt}, Item{6, 2, 102, 2, 6.15, mi, kHlt},
                          Item{7, 2, 103, 1, 6.25, mi, kChn}, Item{8, 4, 105, 1, 5.55, ex, kHlt},
                          // never counted: a retired chamber, an inactive line
                          Item{9, 3, 104, 1, 5.00, ex, kHlt}, Item{10, 6, 106, 1, 5.00, ex, kHlt}})
        db.insert(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"),
                  {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA_ITEM"), i.id},
                   {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), i.opening},
                   {QStringLiteral("ID_REGISTRO_ABATE"), i.record},
                   {QStringLiteral("BANDA"), i.side},
                   {QStringLiteral("VALOR_PH"), i.ph},
                   {QStringLiteral("RESULTADO_CLASSIFICACAO"), i.result},
                   {QStringLiteral("ID_DESTINO_ABATE"), i.destination}});
}

} // namespace summarytest
