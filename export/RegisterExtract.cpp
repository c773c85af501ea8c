#include "export/RegisterExtract.h"

#include "platform/db/DataSet.h"
#include "report/AnomalyRule.h"
#include "report/ReadingColumns.h"
#include "report/RelatorioDataSets.h"
#include "report/ReportSource.h"

#include <QDateTime>

namespace exporting {

namespace {

CellValue cellOf(const db::Value& value) {
    if (value.isNull())
        return {};
    if (value.isNumeric())
        return value.toDouble();
    if (value.isDateTime())
        return value.toDateTime();
    return value.toString();
}

CellValue cellOf(const db::DataSet& set, const char* field) {
    return cellOf(set.fieldByName(QString::fromLatin1(field)).value());
}

QString textOf(const db::DataSet& set, const char* field) {
    return set.fieldByName(QString::fromLatin1(field)).asString();
}

// The chamber header block, labels as the register prints them.
std::vector<LabelledValue> openingHeader(const db::DataSet& relatorio) {
    struct Item {
        const char* label;
        const char* field;
    };
    static const Item items[] = {
        {"Câmara:", "DESCRICAO_CAMARA"},
        {"Maturação:", "DESC_MATURACA"},
        {"Fechamento:", "DATA_FECHAMENTO_CAMARA"},
        {"Abertura:", "DATA_ABERTURA_CAMARA"},
        {"Data Início Coleta:", "DATA_INICIO_COLETA"},
        {"Data Final Coleta:", "DATA_FIM_COLETA"},
        {"Total Horas:", "TOTAL_HORAS"},
        {"Número de Carcaças na Câmara:", "TOTAL_CABECAS_CAMARA"},
    };
    std::vector<LabelledValue> header;
    for (const Item& item : items)
        header.push_back({QString::fromUtf8(item.label), cellOf(relatorio, item.field)});
    return header;
}

std::vector<LabelledValue> pageHeader(report::ReportSource& source, const db::DataSet& relatorio) {
    return {
        {QStringLiteral("Linha Produção:"), cellOf(relatorio, "DESCRICAO_LINHA")},
        {QStringLiteral("Data do Abate:"), cellOf(relatorio, "DATA_ABATE")},
        {QStringLiteral("Habilitação:"), source.destinationsCaption()},
        {QStringLiteral("Lote:"), source.lotsCaption()},
        {QStringLiteral("Câmara:"), source.chambersCaption()},
        {QStringLiteral("Situação:"), cellOf(relatorio, "SITUACAO_FILTRO")},
        {QString(), cellOf(relatorio, "SIF")},
    };
}

std::vector<ReadingRow> readings(const db::DataSet& itens) {
    const auto columns = report::readingColumns();
    std::vector<int> indexes;
    for (const report::ReadingColumn& c : columns)
        indexes.push_back(itens.fieldByName(QString::fromLatin1(c.field)).index());
    const int anomalias = itens.fieldByName(QStringLiteral("ANOMALIAS")).index();
    std::vector<ReadingRow> rows;
    rows.reserve(itens.recordCount());
    for (int r = 0; r < itens.recordCount(); ++r) {
        ReadingRow row;
        row.cells.reserve(indexes.size());
        for (int i : indexes)
            row.cells.push_back(cellOf(itens.valueAt(r, i)));
        row.vermelha = report::temAnomalia(itens.valueAt(r, anomalias).toString());
        rows.push_back(std::move(row));
    }
    return rows;
}

// Walks a data set from its first row; the callback reads the current row.
template <class F> void eachRow(db::DataSet& set, F&& f) {
    for (int r = 1; r <= set.recordCount(); ++r) {
        set.setRecNo(r);
        f(set);
    }
}

} // namespace

std::vector<QString> readingCaptions() {
    std::vector<QString> captions;
    for (const report::ReadingColumn& c : report::readingColumns())
        captions.push_back(QString::fromUtf8(c.caption).remove(QStringLiteral("-\n")));
    return captions;
}

RegisterExtract extractRegister(report::ReportSource& source) {
    report::RelatorioDataSets& sets = source.dataSets();
    const report::ReportFilters filters = source.filters();
    RegisterExtract out;
    out.titulo = source.reportTitle();
    if (sets.cds_Relatorio.isEmpty())
        return out;

    // The legend keys are staged for the whole selection, as the chamber footers stage them.
    source.stageLegends();
    eachRow(sets.cds_Relatorio, [&](db::DataSet& relatorio) {
        if (out.filtros.empty())
            out.filtros = pageHeader(source, relatorio);
        OpeningExtract opening;
        opening.camara = textOf(relatorio, "DESCRICAO_CAMARA");
        opening.header = openingHeader(relatorio);

        sets.abrirLotes(filters);
        eachRow(sets.cds_lotes,
                [&](db::DataSet& lotes) { opening.lotes.push_back(cellOf(lotes, "LOTE")); });

        sets.abrirItensETotais(filters);
        opening.rows = readings(sets.cds_RelatorioItem);
        eachRow(sets.CDS_Total, [&](db::DataSet& total) {
            opening.totais.push_back({textOf(total, "STATUS"), cellOf(total, "QUANTIDADE")});
        });

        sets.abrirLegenda();
        eachRow(sets.CDS_Legenda, [&](db::DataSet& legenda) {
            if (opening.legenda.empty())
                opening.legendaTitulo = textOf(legenda, "DESCRICAO_PH");
            opening.legenda.push_back({textOf(legenda, "DESCRICAO"), textOf(legenda, "PH")});
        });
        out.openings.push_back(std::move(opening));
    });

    sets.abrirLegendaAnomalias();
    eachRow(sets.cdsLegendaAnomalias, [&](db::DataSet& motivo) {
        out.motivos.push_back(
            {cellOf(motivo, "CODIGO"), textOf(motivo, "DESCRICAO"), cellOf(motivo, "QTDE")});
    });
    return out;
}

} // namespace exporting
