#pragma once

#include "platform/reporting/Printing.h"
#include "report/ReportOutput.h"

#include <QString>
#include <vector>

namespace exporting {

enum class SpreadsheetFormat { Xlsx, Csv };

// Writes the register of the window's selection as a spreadsheet instead of showing or
// printing it: the window's view stages the lists and opens the main data set, and this
// output reads the rest through the window's data sets (see extractRegister).
class SpreadsheetOutput : public report::ReportOutput {
public:
    SpreadsheetOutput(QString fileName, SpreadsheetFormat format)
        : fileName_(std::move(fileName)), format_(format) {}

    void preview(report::ReportSource& source) override { write(source); }
    void print(report::ReportSource& source) override { write(source); }

    // The readings written by the last call (0 before the first).
    int readingCount() const { return readings_; }

private:
    void write(report::ReportSource& source);

    QString fileName_;
    SpreadsheetFormat format_;
    int readings_ = 0;
};

// The spreadsheet file types the preview's save to file offers beside PDF and archive: they
// write the selection the window shows (its main data set open) from its data sets.
std::vector<rpt::FileExport> spreadsheetExports(report::ReportSource& source);

// Writes the window's current selection (its main data set open) to the file.
int writeSpreadsheet(report::ReportSource& source, const QString& fileName,
                     SpreadsheetFormat format);

} // namespace exporting
