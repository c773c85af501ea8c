#pragma once

#include "platform/reporting/PdfExport.h"

#include <memory>
#include <thread>

class QIODevice;

namespace rpt {

// Writes a report to PDF while it is being generated, so the queries, the layout and the
// drawing overlap: a thread draws each page as soon as it is finished, leaving out its page
// variables (the page count is not known until the last page), into a file of its own. Once
// the generation has ended, the calling thread draws the rest from the back if enough is left
// to be worth a second writer, each writer adds one page per page it drew with the page
// variables now resolved, and the parts are joined into `out` with those drawn over their
// pages (PdfLayerJoin.h): the same pages, pixel for pixel, as a PDF of the finished document.
//
// All calls come from the generating thread. The document must outlive the stream.
class PdfStream {
public:
    // `target` names the file `out` becomes, for the messages of failed writes.
    PdfStream(const Document& document, QIODevice& out, PdfFlavour flavour = PdfFlavour::Plain,
              StatusCallback status = {}, QString target = {});
    // Stops the drawing (what was drawn is dropped; nothing was written to `out`).
    ~PdfStream();
    PdfStream(const PdfStream&) = delete;
    PdfStream& operator=(const PdfStream&) = delete;

    // Pages [0, count) will not change any more.
    void pagesFinished(int count);
    // A part could not be written: the rest of the generation is of no use (finish() says
    // why).
    bool failed() const;
    // The generation has ended (complete or cancelled): draws what is left and writes the
    // PDF of every page into `out`, calling the status callback with "Gravando página n de
    // N". Throws rpt::Error when a part could not be written; `out` may then hold part of a
    // file, so the caller writes into something it can drop (SafeFile).
    void finish();

private:
    class Writer;
    struct Dealing;

    const Document& document_;
    QIODevice& out_;
    PdfFlavour flavour_;
    StatusCallback status_;
    QString target_;
    std::unique_ptr<Dealing> dealing_;
    std::unique_ptr<Writer> front_;
    std::unique_ptr<std::thread> thread_; // last: it uses everything above
};

class Report;

// Generates the report and writes it to a PDF file as the pages are made (a PdfStream). The
// file is replaced whole or not at all (SafeFile): a failed generation or write keeps the old
// one. Returns the generated document; throws what the generation threw, or rpt::Error.
const Document& generatePdf(Report& report, const QString& fileName,
                            const StatusCallback& status = {},
                            PdfFlavour flavour = PdfFlavour::Plain);

} // namespace rpt
