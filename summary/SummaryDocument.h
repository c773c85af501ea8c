#pragma once

#include "platform/reporting/Page.h"
#include "platform/reporting/Printing.h"

#include <QString>
#include <memory>

namespace summary {

struct PeriodSummary;

// The summary as report pages: for each line its table and its page of charts. The
// document is complete (page counts resolved).
std::unique_ptr<rpt::Document> buildSummaryDocument(const PeriodSummary& summary);

// Writes the document to a PDF file through the engine (the file is replaced whole or not
// at all). Throws rpt::Error when it cannot be written.
void writeSummaryPdf(const rpt::Document& document, const QString& fileName,
                     const rpt::StatusCallback& status = {});

} // namespace summary
