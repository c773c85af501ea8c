#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace report {
class ReportSource;
}

namespace exporting {

// A value as the data set typed it: a double for numbers, a QDateTime for dates, a QString
// for text, an invalid QVariant for null.
using CellValue = QVariant;

struct LabelledValue {
    QString label; // the register's label, e.g. "Fechamento:"
    CellValue value;
};

struct ReadingRow {
    std::vector<CellValue> cells; // in the order of report::readingColumns()
    bool vermelha = false;        // the register prints this row's "Conforme Para" in red
};

struct StatusCount {
    QString status;
    CellValue quantidade;
};

struct LegendRow {
    QString descricao;
    QString ph;
};

// One chamber opening of the register: its chamber header, its readings and the tallies the
// register prints with it.
struct OpeningExtract {
    QString camara; // DESCRICAO_CAMARA
    std::vector<LabelledValue> header;
    std::vector<CellValue> lotes;
    std::vector<ReadingRow> rows;
    std::vector<StatusCount> totais;
    QString legendaTitulo; // DESCRICAO_PH of the legend's first row
    std::vector<LegendRow> legenda;
};

struct ReasonCount {
    CellValue codigo;
    QString descricao;
    CellValue quantidade;
};

// The register of one selection as plain values: what the report prints, in its order.
struct RegisterExtract {
    QString titulo;                     // the window's title, "R10 - Registro de pH ..."
    std::vector<LabelledValue> filtros; // the page header's labels and values
    std::vector<OpeningExtract> openings;
    std::vector<ReasonCount> motivos; // the tally of disqualification reasons
};

// Reads the register of the window's current selection through the window's own data sets,
// statements and staging, as the report's band handlers do: the main data set must be open
// (the window's view opens it). Moves the data sets' cursors; raises what the queries raise.
RegisterExtract extractRegister(report::ReportSource& source);

// The readings table's headings, one line each.
std::vector<QString> readingCaptions();

} // namespace exporting
