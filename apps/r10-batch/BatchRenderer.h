#pragma once

#include "apps/r10-batch/ExportChoices.h"
#include "apps/r10-batch/ReportChoices.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace batch {

// Exit codes of the batch renderer, for schedulers.
enum ExitCode : int {
    kOk = 0,
    kFailed = 1,    // the database, the report or the file failed
    kBadChoice = 2, // an option or a choice the window would not accept
    kNothingToPrint = 3,
};

// A failure with the exit code it ends the run with.
class BatchError : public std::runtime_error {
public:
    BatchError(ExitCode code, const QString& message)
        : std::runtime_error(message.toStdString()), code_(code) {}
    ExitCode code() const { return code_; }

private:
    ExitCode code_;
};

struct RenderResult {
    int pages = 0;    // of the PDF (0 when none was asked for)
    int openings = 0; // chamber openings printed
    int readings = 0; // readings in the spreadsheets (0 when none was asked for)
};

using Progress = std::function<void(const QString&)>;

// Renders the register for the choices to a PDF file through the report window: the window
// is made (not shown), its controls are set as a user would set them, and its view runs with
// an output that writes the file. The module's session must be connected and a Qt
// application object must exist. A selection without readings writes no file. Raises
// BatchError for bad choices and an empty selection; other failures raise what they raise.
RenderResult renderToPdf(const ReportChoices& choices, const QString& fileName,
                         const Progress& progress = {});

// The same run into every file the export choices name: the PDF (plain or PDF/A-1b) and the
// spreadsheets, all from one view of the window. Nothing is written for an empty selection.
RenderResult render(const ReportChoices& choices, const ExportChoices& files,
                    const Progress& progress = {});

} // namespace batch
