#include "platform/reporting/Printing.h"

#include "platform/reporting/Archive.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PrintDialog.h"
#include "platform/reporting/Renderer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace rpt {

std::vector<int> PageRange::pages(int pageCount) const {
    std::vector<int> out;
    switch (kind) {
    case Kind::All:
        for (int i = 0; i < pageCount; ++i)
            out.push_back(i);
        return out;
    case Kind::Current:
        if (current < 1 || current > pageCount)
            throw Error(QStringLiteral("O relatório não tem a página %1.").arg(current));
        out.push_back(current - 1);
        return out;
    case Kind::List:
        break;
    }
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d*)\\s*(-?)\\s*(\\d*)\\s*$"));
    const QStringList parts = list.split(QRegularExpression(QStringLiteral("[,;]")));
    for (const QString& p : parts) {
        if (p.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = part.match(p);
        const bool dash = m.hasMatch() && !m.captured(2).isEmpty();
        if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).isEmpty()) ||
            (!dash && !m.captured(3).isEmpty()))
            throw Error(QStringLiteral("Intervalo de páginas inválido: \"%1\".").arg(p.trimmed()));
        bool ok = true;
        const long long from = m.captured(1).isEmpty() ? 1 : m.captured(1).toLongLong(&ok);
        const long long to = !dash                     ? from
                             : m.captured(3).isEmpty() ? pageCount
                                                       : m.captured(3).toLongLong(&ok);
        if (!ok || from < 1 || to < from)
            throw Error(QStringLiteral("Intervalo de páginas inválido: \"%1\".").arg(p.trimmed()));
        for (long long i = from; i <= std::min<long long>(to, pageCount); ++i)
            if (std::find(out.begin(), out.end(), int(i - 1)) == out.end())
                out.push_back(int(i - 1));
    }
    if (out.empty())
        throw Error(
            QStringLiteral("Nenhuma página do relatório está no intervalo \"%1\".").arg(list));
    return out;
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString withFileSuffix(const QString& fileName, FileType type) {
    const QString name = fileName.trimmed();
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + (type == FileType::Archive ? QStringLiteral(".raf") : QStringLiteral(".pdf"));
}

QString fileSuffix(const PrintSettings& settings, const OutputOptions& options) {
    switch (settings.fileType) {
    case FileType::Archive:
        return QStringLiteral("raf");
    case FileType::Export:
        if (settings.exportIndex >= 0 &&
            settings.exportIndex < static_cast<int>(options.exports.size()))
            return options.exports[settings.exportIndex].suffix;
        break;
    case FileType::Pdf:
    case FileType::PdfA:
        break;
    }
    return QStringLiteral("pdf");
}

QString fileWrittenNotice(const QString& fileName) {
    return QStringLiteral("Arquivo gravado: %1").arg(QDir::toNativeSeparators(fileName));
}

QString expandFileName(const QString& fileName) {
    QString name = fileName;
    name.replace(QStringLiteral("($MyDocuments)"), documentsFolder(), Qt::CaseInsensitive);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.isEmpty() ? name : QDir::cleanPath(name);
}

PrintSettings defaultPrintSettings(const OutputOptions& options) {
    PrintSettings s;
    s.printerName = QPrinterInfo::defaultPrinterName();
    s.fileType = options.defaultFileType == FileType::Archive && options.allowPrintToArchive
                     ? FileType::Archive
                     : FileType::Pdf;
    s.fileName = expandFileName(s.fileType == FileType::Pdf ? options.textFileName
                                                            : options.archiveFileName);
    return s;
}

void printDocument(const Document& document, QPrinter& printer, const std::vector<int>& pages,
                   const StatusCallback& status) {
    for (int i : pages)
        if (i < 0 || i >= document.pageCount())
            throw Error(QStringLiteral("O relatório não tem a página %1.").arg(i + 1));
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(document));
    if (printer.docName().isEmpty())
        printer.setDocName(document.documentName);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Não foi possível imprimir em \"%1\".")
                        .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                : printer.outputFileName()));
    PageRenderer renderer(document);
    renderer.setSnapToPixels(false);
    const double scale = PageRenderer::scaleForDpi(printer.resolution());
    for (size_t n = 0; n < pages.size(); ++n) {
        if (status)
            status(QStringLiteral("Imprimindo página %1 de %2").arg(n + 1).arg(pages.size()));
        if (n > 0 && !printer.newPage())
            throw Error(QStringLiteral("A impressão falhou na página %1.").arg(pages[n] + 1));
        renderer.draw(painter, pages[n], scale);
    }
    if (!painter.end())
        throw Error(QStringLiteral("A impressão falhou."));
}

void outputDocument(const Document& document, const PrintSettings& settings,
                    const StatusCallback& status, const OutputOptions& options) {
    if (settings.toFile && settings.fileType == FileType::Export) {
        // An exporter writes the whole selection from the data: no page range applies.
        const QString name = expandFileName(settings.fileName);
        if (name.isEmpty())
            throw Error(QStringLiteral("Informe o nome do arquivo."));
        if (settings.exportIndex < 0 ||
            settings.exportIndex >= static_cast<int>(options.exports.size()))
            throw Error(QStringLiteral("Tipo de arquivo desconhecido."));
        options.exports[settings.exportIndex].write(name, status);
        return;
    }
    const std::vector<int> pages = settings.range.pages(document.pageCount());
    if (settings.toFile) {
        const QString name = expandFileName(settings.fileName);
        if (name.isEmpty())
            throw Error(QStringLiteral("Informe o nome do arquivo."));
        if (settings.fileType == FileType::Pdf || settings.fileType == FileType::PdfA) {
            exportPdf(document, name, pages, status,
                      settings.fileType == FileType::PdfA ? PdfFlavour::ArchivalA1b
                                                          : PdfFlavour::Plain);
            return;
        }
        if (settings.range.kind == PageRange::Kind::All) {
            writeArchive(document, name);
            return;
        }
        // Only the chosen pages go into the archive, each keeping its number.
        Document part;
        part.pageWidth = document.pageWidth;
        part.pageHeight = document.pageHeight;
        part.orientation = document.orientation;
        part.paperSize = document.paperSize;
        part.documentName = document.documentName;
        for (const FontSpec& f : document.fonts())
            part.addFont(f);
        for (const QImage& i : document.images())
            part.addImage(i);
        for (int i : pages) {
            const std::shared_ptr<const Page> held = document.page(i);
            const Page& src = *held;
            Page& dst = part.appendPage(src.pageSet, src.setNumber);
            dst.items = src.items;
            for (PageItem& item : dst.items)
                if (item.flags & PageItem::PageVariable) {
                    item.text = document.resolveText(src, item);
                }
        }
        part.setComplete(document.isComplete());
        writeArchive(part, name);
        return;
    }
    const QPrinterInfo info = settings.printerName.isEmpty()
                                  ? QPrinterInfo::defaultPrinter()
                                  : QPrinterInfo::printerInfo(settings.printerName);
    if (info.isNull())
        throw Error(settings.printerName.isEmpty()
                        ? QStringLiteral("Nenhuma impressora instalada.")
                        : QStringLiteral("A impressora \"%1\" não foi encontrada.")
                              .arg(settings.printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(document.documentName);
    printer.setCopyCount(std::max(1, settings.copies));
    printer.setCollateCopies(settings.collate);
    printDocument(document, printer, pages, status);
}

bool printWithDialog(const Document& document, QWidget* parent, int currentPage,
                     const OutputOptions& options, const StatusCallback& status) {
    PrintSettings proposed = defaultPrintSettings(options);
    proposed.range.current = currentPage;
    std::optional<PrintSettings> chosen =
        PrintDialog::ask(parent, proposed, options, document.pageCount(), currentPage);
    if (!chosen)
        return false;
    chosen->range.current = currentPage;
    outputDocument(document, *chosen, status, options);
    // The last word says where a file went; an empty one that the output is done.
    if (status)
        status(chosen->toFile ? fileWrittenNotice(expandFileName(chosen->fileName)) : QString());
    return true;
}

} // namespace rpt
