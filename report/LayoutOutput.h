#pragma once

#include "platform/reporting/Printing.h"

#include <functional>
#include <vector>

namespace report {

class ReportSource;

// The file types of a source's own that the preview's save to file offers beside PDF and
// archive (the print dialog's list), e.g. the selection as a spreadsheet.
using FileExportsFor = std::function<std::vector<rpt::FileExport>(ReportSource&)>;

// Makes the register in the preview window (or on the printer) the output of every report
// window created from now on. Called by the module's start-up and by programs and tests that
// show the register; static libraries drop registrations that nothing calls.
void registerLayoutOutput(FileExportsFor exports = {});

} // namespace report
