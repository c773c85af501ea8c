#pragma once

#include <QString>
#include <optional>

class QCommandLineParser;

namespace batch {

// The files a run writes: the register's PDF (plain or PDF/A-1b for archiving) and the
// same selection as spreadsheets. Any of them, at least one.
struct ExportChoices {
    QString pdf;       // --out
    bool pdfa = false; // --pdfa: the PDF is PDF/A-1b
    QString xlsx;      // --xlsx
    QString csv;       // --csv

    bool any() const { return !pdf.isEmpty() || !xlsx.isEmpty() || !csv.isEmpty(); }
};

// Adds --out, --pdfa, --xlsx and --csv to the parser.
void addExportOptions(QCommandLineParser& parser);

// Reads them back after parsing; the message of a bad combination, or nothing.
std::optional<QString> readExportOptions(const QCommandLineParser& parser, ExportChoices& choices);

} // namespace batch
