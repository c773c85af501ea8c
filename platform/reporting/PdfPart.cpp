#include "platform/reporting/PdfPart.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/Units.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <fcntl.h>
#include <unistd.h>

namespace rpt {

PdfPart::PdfPart(const Document& document, QIODevice& device, PdfFlavour flavour)
    : writer_(&device), renderer_(document) {
    writer_.setResolution(kReferenceDpi);
    writer_.setTitle(document.documentName);
    writer_.setCreator(QStringLiteral("R10"));
    // Qt's PDF/A-1b mode writes the XMP identification (title, creator, creation date and
    // producer matching the document information), the sRGB output intent and the file
    // identifier, and drops every alpha; the pages are drawn exactly as in a plain PDF.
    if (flavour == PdfFlavour::ArchivalA1b)
        writer_.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer_.setPageLayout(pageLayoutOf(document));
    if (!painter_.begin(&writer_))
        throw Error(QStringLiteral("Não foi possível começar o PDF."));
    renderer_.setSnapToPixels(false);
    scale_ = PageRenderer::scaleForDpi(writer_.resolution());
}

PdfPart::~PdfPart() {
    if (painter_.isActive())
        painter_.end();
}

void PdfPart::draw(int index, PageLayer layer) {
    if (!first_)
        writer_.newPage();
    first_ = false;
    renderer_.draw(painter_, index, scale_, {}, layer);
}

void PdfPart::draw(const Page& page, PageLayer layer) {
    if (!first_)
        writer_.newPage();
    first_ = false;
    renderer_.draw(painter_, page, scale_, {}, layer);
}

void PdfPart::end() {
    painter_.end();
}

std::unique_ptr<QFile> openScratchFile() {
    // Empty when TMPDIR names a folder that does not exist.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        throw Error(QStringLiteral("Não foi possível criar um arquivo temporário para o PDF: "
                                   "a pasta temporária \"%1\" (TMPDIR) não existe.")
                        .arg(qEnvironmentVariable("TMPDIR")));
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        auto file = std::make_unique<QFile>();
        if (file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
            return file;
        ::close(fd);
    }
    // A file system without unnamed files: a named one, removed when closed.
    auto named = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/r10-pdf-XXXXXX"));
    if (!named->open())
        throw Error(QStringLiteral("Não foi possível criar um arquivo temporário para o PDF "
                                   "em \"%1\": %2.")
                        .arg(folder, named->errorString()));
    return named;
}

QString scratchWriteMessage(const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo temporário do PDF em \"%1\": %2")
        .arg(QDir::tempPath(), reason);
}

} // namespace rpt
