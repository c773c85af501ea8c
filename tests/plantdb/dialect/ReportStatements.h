#pragma once

// The report's statements exactly as the module sends them, under the short names these
// tests use; the emission-date read is the report window's three lines.
#include "report/ReportStatements.h"

namespace plantdb::dialect::test::report {

namespace statements = ::report::statements;

inline const QString& linhaProducao = statements::Q_LinhaProducao;
inline const QString& relatorio = statements::Q_Relatorio;
inline const QString& relatorioItem = statements::Q_RelatorioItem;
inline const QString& total = statements::Q_Total;
inline const QString& lotes = statements::Q_Lotes;
inline const QString& anomalias = statements::Q_Anomalias;
inline const QString& legenda = statements::Q_Legenda;
inline const QString& legendaAnomalias = statements::qLegendaAnomalias;

inline const char* const dataEmissao =
    "select data_emissao_relatorio\n  from zerim_pec.parametros\n  where codigo_empresa = "
    ":codigo_empresa";

// Pieces joined with the values the window inserts between them.
inline const QStringList& pickerDestinos = statements::DestinoPickerPieces;
inline const QStringList& pickerLotes = statements::LotePickerPieces;
inline const QStringList& pickerCamaras = statements::CamaraPickerPieces;

} // namespace plantdb::dialect::test::report
