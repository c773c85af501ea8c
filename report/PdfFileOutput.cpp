#include "report/PdfFileOutput.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PdfStream.h"
#include "platform/reporting/Renderer.h"
#include "report/ppRelatorio.h"

namespace report {

PdfFileOutput::PdfFileOutput(QString fileName, Progress progress, bool archival)
    : fileName_(std::move(fileName)), progress_(std::move(progress)), archival_(archival) {}

PdfFileOutput::~PdfFileOutput() = default;

void PdfFileOutput::write(ReportSource& source) {
    if (!layout_ || &layout_->source() != &source)
        layout_ = std::make_unique<RelatorioLayout>(source);
    rpt::Report& report = layout_->ppRelatorio;
    QMetaObject::Connection status;
    if (progress_)
        status = QObject::connect(&report, &rpt::Report::statusChanged,
                                  [this](const QString& text) { progress_(text); });
    struct Disconnect {
        QMetaObject::Connection& c;
        ~Disconnect() { QObject::disconnect(c); }
    } disconnect{status};
    const rpt::PdfFlavour flavour =
        archival_ ? rpt::PdfFlavour::ArchivalA1b : rpt::PdfFlavour::Plain;

    // Written whole or not at all: a failed write, or a failed generation, keeps the register
    // filed before.
    const rpt::Document& document = rpt::generatePdf(report, fileName_, progress_, flavour);
    pageCount_ = document.pageCount();
}

} // namespace report
