/*
 * Binds the report's choices to its queries and opens them in dependent steps. abrirRelatorio
 * comes first: the row cds_Relatorio then stands on supplies the chamber and opening keys for the
 * items, totals, lots and pH legend, so those are opened again whenever that row changes. The head
 * counts in the same data set also give the row estimates set before the two large queries open.
 */
#include "report/RelatorioDataSets.h"

#include "report/ReportStatements.h"

#include <map>

namespace report {

namespace {
int flag(bool on) {
    return on ? 1 : 0;
}

// Two halves per head, rounded to the nearest whole number: 120 heads give 240. Null-like, zero or
// negative counts must not reach the unsigned cast, so whatever is not above zero gives 0.
std::uint64_t halves(const db::Value& heads) {
    const double value = heads.toDouble();
    return value > 0 ? static_cast<std::uint64_t>(value * 2 + 0.5) : 0;
}
} // namespace

// The client data sets take the addresses of the queries, which are declared before them in the
// class and so are built first and destroyed last. Keep that order when adding a chain.
RelatorioDataSets::RelatorioDataSets(db::Connection& connection)
    : Q_LinhaProducao(&connection), Q_Relatorio(&connection), Q_RelatorioItem(&connection),
      Q_Total(&connection), Q_Lotes(&connection), Q_Legenda(&connection),
      qLegendaAnomalias(&connection), Q_Anomalias(&connection), cds_LinhaProducao(&Q_LinhaProducao),
      cds_Relatorio(&Q_Relatorio), cds_RelatorioItem(&Q_RelatorioItem), CDS_Total(&Q_Total),
      cds_lotes(&Q_Lotes), CDS_Legenda(&Q_Legenda), cdsLegendaAnomalias(&qLegendaAnomalias) {
    Q_LinhaProducao.setSql(statements::Q_LinhaProducao);
    Q_Relatorio.setSql(statements::Q_Relatorio);
    Q_RelatorioItem.setSql(statements::Q_RelatorioItem);
    Q_Total.setSql(statements::Q_Total);
    Q_Lotes.setSql(statements::Q_Lotes);
    Q_Legenda.setSql(statements::Q_Legenda);
    qLegendaAnomalias.setSql(statements::qLegendaAnomalias);
    Q_Anomalias.setSql(statements::Q_Anomalias);
}

void RelatorioDataSets::abrirLinhasProducao() {
    cds_LinhaProducao.close();
    cds_LinhaProducao.open();
}

// Holds only the parameters that the items, totals, lots, main and anomaly queries share.
// FILTRARCAMARA is set apart, by the two methods that work on the whole selection; the others are
// already bound to one chamber.
void RelatorioDataSets::setCommonParams(db::Query& query, const ReportFilters& filters) {
    query.paramByName(QStringLiteral("SITUACAO")).setAsInteger(filters.situacao);
    query.paramByName(QStringLiteral("FILTRARPROCEDENCIA"))
        .setAsInteger(flag(filters.filtrarProcedencia));
    query.paramByName(QStringLiteral("FILTRARLOTE")).setAsInteger(flag(filters.filtrarLote));
}

// Reads the current row of cds_Relatorio, so that data set must be open and on the wanted opening
// before this is called.
void RelatorioDataSets::setOpeningParams(db::Query& query) {
    query.paramByName(QStringLiteral("Id_Historico_Abertura_Camara"))
        .setAsFloat(
            cds_Relatorio.fieldByName(QStringLiteral("id_historico_abertura_camara")).asFloat());
    query.paramByName(QStringLiteral("id_camara"))
        .setAsFloat(cds_Relatorio.fieldByName(QStringLiteral("id_camara")).asFloat());
}

std::uint64_t RelatorioDataSets::halvesOfCurrentChamber() const {
    if (!cds_Relatorio.active() || cds_Relatorio.isEmpty())
        return 0;
    return halves(cds_Relatorio.fieldByName(QStringLiteral("TOTAL_CABECAS_CAMARA")).value());
}

std::uint64_t RelatorioDataSets::halvesOfSelection() const {
    if (!cds_Relatorio.active())
        return 0;
    // Each opening of a chamber carries the chamber's whole count: one count per chamber.
    const int chamber = cds_Relatorio.fieldIndex(QStringLiteral("ID_CAMARA"));
    const int heads = cds_Relatorio.fieldIndex(QStringLiteral("TOTAL_CABECAS_CAMARA"));
    if (chamber < 0 || heads < 0)
        return 0;
    // Keyed by chamber, so a later opening overwrites the same count instead of adding to it. With
    // chamber 7 opened twice at 100 heads and chamber 9 once at 50, the total is 200 + 100 = 300,
    // not 500.
    std::map<double, std::uint64_t> byChamber;
    for (int row = 0; row < cds_Relatorio.recordCount(); ++row)
        byChamber[cds_Relatorio.valueAt(row, chamber).toDouble()] =
            halves(cds_Relatorio.valueAt(row, heads));
    std::uint64_t total = 0;
    for (const auto& [id, count] : byChamber)
        total += count;
    return total;
}

void RelatorioDataSets::abrirRelatorio(const ReportFilters& filters) {
    cds_Relatorio.close();
    Q_Relatorio.paramByName(QStringLiteral("ID_LINHA_PRODUCAO"))
        .setAsFloat(filters.idLinhaProducao);
    Q_Relatorio.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(filters.dataAbate);
    setCommonParams(Q_Relatorio, filters);
    Q_Relatorio.paramByName(QStringLiteral("FILTRARCAMARA"))
        .setAsInteger(flag(filters.filtrarCamara));
    cds_Relatorio.open();
}

void RelatorioDataSets::abrirItensETotais(const ReportFilters& filters) {
    cds_RelatorioItem.close();
    setOpeningParams(Q_RelatorioItem);
    setCommonParams(Q_RelatorioItem, filters);
    // The estimate has to be in place before the open that uses it; 0 is passed when there is no
    // current chamber.
    Q_RelatorioItem.setRowsExpected(halvesOfCurrentChamber());
    cds_RelatorioItem.open();

    CDS_Total.close();
    setOpeningParams(Q_Total);
    setCommonParams(Q_Total, filters);
    CDS_Total.open();
}

void RelatorioDataSets::abrirLotes(const ReportFilters& filters) {
    cds_lotes.close();
    setOpeningParams(Q_Lotes);
    setCommonParams(Q_Lotes, filters);
    cds_lotes.open();
}

void RelatorioDataSets::abrirLegenda() {
    CDS_Legenda.close();
    setOpeningParams(Q_Legenda);
    CDS_Legenda.open();
}

void RelatorioDataSets::abrirLegendaAnomalias() {
    cdsLegendaAnomalias.close();
    cdsLegendaAnomalias.open();
}

void RelatorioDataSets::abrirAnomalias(const ReportFilters& filters) {
    Q_Anomalias.close();
    Q_Anomalias.paramByName(QStringLiteral("ID_LINHA_PRODUCAO"))
        .setAsFloat(filters.idLinhaProducao);
    Q_Anomalias.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(filters.dataAbate);
    setCommonParams(Q_Anomalias, filters);
    Q_Anomalias.paramByName(QStringLiteral("FILTRARCAMARA"))
        .setAsInteger(flag(filters.filtrarCamara));
    // Counted from cds_Relatorio, so abrirRelatorio should have run with the same filters; if it
    // is closed the estimate is 0 and the query still opens.
    Q_Anomalias.setRowsExpected(halvesOfSelection());
    Q_Anomalias.open();
    Q_Anomalias.first();
}

} // namespace report
