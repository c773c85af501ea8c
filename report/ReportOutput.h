#pragma once

#include "platform/reporting/Printing.h"

#include <memory>
#include <vector>

class TF_RMapaRegistroPHV6;

namespace report {

// Where a prepared report goes. The report window calls it once its main data set is open
// with the chosen selection; the report layout and the preview window implement it. Both
// calls may raise: the window's guard shows the error and the window stays as it was.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // "&Visualiza": shows the report on screen and returns when the preview has closed.
    virtual void preview(TF_RMapaRegistroPHV6& window) = 0;
    // "&Imprime": sends the report to the printer with the default print settings.
    virtual void print(TF_RMapaRegistroPHV6& window) = 0;
};

// What a new report window uses: the register in the preview window, or on the printer.
// (The batch renderer hands the window a PdfFileOutput instead.) The exporters join the
// file types of the save to file (the print dialog's).
std::unique_ptr<ReportOutput> defaultReportOutput(std::vector<rpt::FileExport> exports = {});

} // namespace report
