#include "summary/SummaryDocument.h"

#include "platform/reporting/PdfExport.h"
#include "platform/reporting/Renderer.h"
#include "summary/PageCanvas.h"
#include "summary/SummaryCharts.h"
#include "summary/SummaryLayout.h"
#include "summary/SummaryModel.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryText.h"

namespace summary {

std::unique_ptr<rpt::Document> buildSummaryDocument(const PeriodSummary& summary) {
    auto document = std::make_unique<rpt::Document>();
    document->pageWidth = kPageWidth;
    document->pageHeight = kPageHeight;
    document->orientation = rpt::Orientation::Landscape;
    document->documentName = QStringLiteral("R10 - Resumo de pH %1 a %2")
                                 .arg(dateText(summary.period.from), dateText(summary.period.to));
    PageCanvas canvas(*document);
    for (const LineSummary& line : summary.lines) {
        const StartPage startPage = [&] { return startSummaryPage(canvas, line, summary); };
        writeSummaryTable(canvas, line, startPage(), startPage);
        writeSummaryCharts(canvas, line, summary.period, startPage);
    }
    document->setComplete(true);
    return document;
}

void writeSummaryPdf(const rpt::Document& document, const QString& fileName,
                     const rpt::StatusCallback& status) {
    rpt::exportPdf(document, fileName, {}, status);
}

} // namespace summary
