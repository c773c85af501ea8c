#pragma once

#include "platform/reporting/Page.h"
#include "platform/reporting/Printing.h"

#include <QString>
#include <vector>

class QIODevice;

namespace rpt {

// Plain PDF, or PDF/A-1b for archiving: the same pages, plus the XMP packet that identifies
// the conformance level and carries the title (the document's name), the creation date and
// the producer, an sRGB output intent and no transparency.
enum class PdfFlavour { Plain, ArchivalA1b };

// Writes the pages (all when the list is empty) to a PDF file: fonts embedded as subsets,
// selectable text. The file is replaced whole or not at all (see SafeFile). Throws rpt::Error
// when the file cannot be written; the old file then stays as it was.
//
// A long document is drawn by two threads, each into a PDF of its own: one takes the pages
// from the front, the other from the back, until they meet; the two are then joined into one
// file (PdfSplice.h). Drawing and compressing the pages is most of the time a big day's
// register takes to write.
void exportPdf(const Document& document, const QString& fileName,
               const std::vector<int>& pages = {}, const StatusCallback& status = {},
               PdfFlavour flavour = PdfFlavour::Plain);
// The same PDF into a device. The PDF writer ignores failed writes: a caller that needs to
// know wraps the device (see CheckedDevice).
void exportPdf(const Document& document, QIODevice& device, const std::vector<int>& pages = {},
               const StatusCallback& status = {}, PdfFlavour flavour = PdfFlavour::Plain);

} // namespace rpt
