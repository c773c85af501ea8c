#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include <QDate>

namespace db {
class Connection;
}

namespace report {

// What the report window has chosen: the parameters every report statement shares.
struct ReportFilters {
    double idLinhaProducao = 0;
    QDate dataAbate;
    int situacao = 2; // 0 Conforme, 1 Não Conforme, 2 Todas
    bool filtrarCamara = false;
    bool filtrarProcedencia = false;
    bool filtrarLote = false;
    bool operator==(const ReportFilters&) const = default;
};

// The report's data sets: each chain is a query (the provider's source) and the client data
// set the window, the lookup and the report pipelines read. Refreshing a chain is always
// close, set the query's parameters by name, open.
class RelatorioDataSets {
public:
    explicit RelatorioDataSets(db::Connection& connection);
    RelatorioDataSets(const RelatorioDataSets&) = delete;
    RelatorioDataSets& operator=(const RelatorioDataSets&) = delete;

    db::Query Q_LinhaProducao, Q_Relatorio, Q_RelatorioItem, Q_Total, Q_Lotes, Q_Legenda,
        qLegendaAnomalias, Q_Anomalias;
    db::ClientDataSet cds_LinhaProducao, cds_Relatorio, cds_RelatorioItem, CDS_Total, cds_lotes,
        CDS_Legenda, cdsLegendaAnomalias;

    // The production lines of the window's lookup.
    void abrirLinhasProducao();
    // The chamber openings of the selection (the report's main data set).
    void abrirRelatorio(const ReportFilters& filters);
    // The half carcasses and the status totals of the current opening of cds_Relatorio.
    void abrirItensETotais(const ReportFilters& filters);
    // The lots of the current opening of cds_Relatorio.
    void abrirLotes(const ReportFilters& filters);
    // The pH legend of the current opening (after the legend keys have been staged).
    void abrirLegenda();
    // The tally of disqualification reasons staged under key 6.
    void abrirLegendaAnomalias();
    // Opens the anomaly source of the legends on its first row.
    void abrirAnomalias(const ReportFilters& filters);

private:
    void setCommonParams(db::Query& query, const ReportFilters& filters);
    void setOpeningParams(db::Query& query);
    // The half carcasses the opened selection counts (its chambers' heads, two halves
    // each): about how many rows the anomaly source and each chamber's readings return,
    // which a remote server's driver sizes its first round trips with.
    std::uint64_t halvesOfSelection() const;
    std::uint64_t halvesOfCurrentChamber() const;
};

} // namespace report
