#pragma once

#include <functional>
#include <memory>

namespace report {

class ReportSource;

// Where a prepared report goes. The report window calls it once its main data set is open
// with the chosen selection; the report layout and the preview window implement it. Both
// calls may raise: the window's guard shows the error and the window stays as it was.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // "&Visualiza": shows the report on screen and returns when the preview has closed.
    virtual void preview(ReportSource& source) = 0;
    // "&Imprime": sends the report to the printer with the default print settings.
    virtual void print(ReportSource& source) = 0;
};

using ReportOutputFactory = std::function<std::unique_ptr<ReportOutput>()>;

// The output a report window takes unless it is handed another. The layout registers it
// (registerLayoutOutput) so that the window's library does not link the layout's: a program
// registers it at start-up, before the first view or print.
void setDefaultReportOutput(ReportOutputFactory factory);
// A new default output. Raises std::logic_error when none is registered: a program fault.
std::unique_ptr<ReportOutput> defaultReportOutput();

} // namespace report
