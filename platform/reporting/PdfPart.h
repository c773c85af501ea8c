#pragma once

#include "platform/reporting/PdfExport.h"
#include "platform/reporting/Renderer.h"

#include <QPainter>
#include <QPdfWriter>
#include <memory>

class QFile;
class QIODevice;

namespace rpt {

// One PDF drawn page after page by Qt's writer into a device, set up for a document: its
// paper, title, creator and flavour. Drawing and compressing the pages is most of the time a
// register takes to write, so a long one is drawn as several parts and joined.
class PdfPart {
public:
    // Throws rpt::Error when the writer cannot begin.
    PdfPart(const Document& document, QIODevice& device, PdfFlavour flavour);
    ~PdfPart();
    PdfPart(const PdfPart&) = delete;
    PdfPart& operator=(const PdfPart&) = delete;

    // Draws page `index` of the document (the first call on the part's first page, each
    // later one on a new page).
    void draw(int index, PageLayer layer = PageLayer::Whole);
    void draw(const Page& page, PageLayer layer = PageLayer::Whole);
    // Puts out what the writer keeps for the end (fonts, page tree, cross-references).
    void end();

private:
    QPdfWriter writer_;
    QPainter painter_;
    PageRenderer renderer_;
    double scale_ = 1;
    bool first_ = true;
};

// A file without a name in the system's temporary folder, for a part to wait in until the
// join: a big day's register is tens of megabytes, better not held in memory, and a file
// without a name is not left behind however the process ends. Throws rpt::Error saying why
// when none can be made.
std::unique_ptr<QFile> openScratchFile();

// "Não foi possível gravar o arquivo temporário do PDF ..." with the reason.
QString scratchWriteMessage(const QString& reason);

} // namespace rpt
