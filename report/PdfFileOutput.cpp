#include "report/PdfFileOutput.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PdfStream.h"
#include "platform/reporting/Renderer.h"
#include "platform/reporting/SafeFile.h"
#include "report/ppRelatorio.h"

#include <memory>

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
    rpt::SafeFile file(fileName_);
    // The pages are drawn as they are made, on another thread, while the queries and the
    // layout go on here.
    std::unique_ptr<rpt::PdfStream> stream;
    const QMetaObject::Connection pages =
        QObject::connect(&report, &rpt::Report::pageGenerated, [&](int number) {
            if (!stream)
                stream = std::make_unique<rpt::PdfStream>(*report.document(), file.device(),
                                                          flavour, progress_);
            stream->pagesFinished(number - 1);
        });
    struct DisconnectPages {
        const QMetaObject::Connection& c;
        ~DisconnectPages() { QObject::disconnect(c); }
    } disconnectPages{pages};
    const rpt::Document& document = report.generate();
    if (stream)
        stream->finish();
    else
        rpt::exportPdf(document, file.device(), {}, progress_, flavour);
    file.commit();
    pageCount_ = document.pageCount();
}

} // namespace report
