#pragma once

#include "report/ReportOutput.h"

#include <QString>
#include <functional>

namespace report {

class RelatorioLayout;

// Writes the register to a PDF file instead of showing or printing it: what the batch
// renderer hands the report window, so a scheduled run goes through the window's own view
// path. The file appears complete or not at all (rpt::SafeFile): a failed write, a full disk
// or a kill leaves the file that was there before.
class PdfFileOutput : public ReportOutput {
public:
    using Progress = std::function<void(const QString&)>;
    // archival: PDF/A-1b (the same pages, identified and self-contained for archiving).
    explicit PdfFileOutput(QString fileName, Progress progress = {}, bool archival = false);
    ~PdfFileOutput() override;

    void preview(ReportSource& source) override { write(source); }
    void print(ReportSource& source) override { write(source); }

    // Pages of the last file written (0 before the first).
    int pageCount() const { return pageCount_; }

private:
    void write(ReportSource& source);

    QString fileName_;
    Progress progress_;
    bool archival_;
    std::unique_ptr<RelatorioLayout> layout_;
    int pageCount_ = 0;
};

} // namespace report
