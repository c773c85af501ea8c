#pragma once

#include <QString>
#include <QStringList>

// Statement texts of the pH register report. They are sent exactly as written, the
// "/*PRG#8431*/" tag included, so the server's statement statistics can name the program.
namespace report::statements {

extern const QString Q_LinhaProducao;
extern const QString Q_Relatorio;
extern const QString Q_RelatorioItem;
extern const QString Q_Total;
extern const QString Q_Lotes;
extern const QString Q_Anomalias;
extern const QString Q_Legenda;
extern const QString qLegendaAnomalias;

// Picker statements as pieces; the window inserts its values between them.
extern const QStringList DestinoPickerPieces;
extern const QStringList LotePickerPieces;
extern const QStringList CamaraPickerPieces;

} // namespace report::statements
