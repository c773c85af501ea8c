#pragma once

#include <QString>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace rpt {

class Document;

// Receives the status text while pages are generated or sent out.
using StatusCallback = std::function<void(const QString& status)>;

// Pdf and PdfA write the pages (PdfA as PDF/A-1b, for archiving), Archive the page list;
// Export hands the file to one of the report's own exporters (OutputOptions::exports).
enum class FileType { Pdf, Archive, PdfA, Export };

// A file type of the report's own, offered with the engine's file types: it writes its file
// from the report's data rather than from the pages (a spreadsheet, for instance). Throws
// rpt::Error when the file cannot be written.
struct FileExport {
    QString label;  // the file type as the dialog lists it, e.g. "Planilha Excel (*.xlsx)"
    QString suffix; // without the dot
    std::function<void(const QString& fileName, const StatusCallback& status)> write;
};

// Which pages go out. A list reads like "1-3, 5, 9-" (numbers from 1, an open end runs to
// the last page).
struct PageRange {
    enum class Kind { All, Current, List };
    Kind kind = Kind::All;
    int current = 1;
    QString list;

    // 0-based page indexes in order; throws rpt::Error for a list that cannot be read or
    // names no page of the document.
    std::vector<int> pages(int pageCount) const;
};

struct PrintSettings {
    QString printerName; // empty: the system's default printer
    PageRange range;
    int copies = 1;
    bool collate = true;
    bool toFile = false;
    FileType fileType = FileType::Pdf;
    int exportIndex = -1; // FileType::Export: which of OutputOptions::exports
    QString fileName;
};

// A report's defaults for its print dialog and file output.
struct OutputOptions {
    bool showPrintDialog = true;
    bool allowPrintToFile = true;
    bool allowPrintToArchive = true;
    FileType defaultFileType = FileType::Pdf;
    QString textFileName = QStringLiteral("($MyDocuments)\\Report.pdf");
    QString archiveFileName = QStringLiteral("($MyDocuments)\\ReportArchive.raf");
    std::vector<FileExport> exports;
};

// What "($MyDocuments)" stands for: the user's documents folder when it exists, else the
// home folder, so that a proposed default file can be written where it is proposed.
QString documentsFolder();
// A file name with "($MyDocuments)" replaced by documentsFolder() and backslashes turned
// into slashes.
QString expandFileName(const QString& fileName);
// The name with its type's suffix (".pdf", ".raf") added when it has none.
QString withFileSuffix(const QString& fileName, FileType type);
// The suffix a file of the settings' type takes (an exporter's own for FileType::Export).
QString fileSuffix(const PrintSettings& settings, const OutputOptions& options);
// What the status line says once the output went to a file.
QString fileWrittenNotice(const QString& fileName);
// What the dialog proposes: the default printer, all pages, one copy, and the default file
// (of the default type) ready should the user choose file output.
PrintSettings defaultPrintSettings(const OutputOptions& options);

// Sends pages to the printer, a PDF file or an archive file as the settings say, or hands
// the file to the options' exporter. Throws rpt::Error when no printer is available or the
// file cannot be written.
void outputDocument(const Document& document, const PrintSettings& settings,
                    const StatusCallback& status = {}, const OutputOptions& options = {});
// Prints on a printer already set up (its page size and orientation are set here).
void printDocument(const Document& document, QPrinter& printer, const std::vector<int>& pages,
                   const StatusCallback& status = {});

// The viewer's print: the print dialog for a generated document (with "current page"),
// then the output. False when the user cancelled.
bool printWithDialog(const Document& document, QWidget* parent, int currentPage,
                     const OutputOptions& options, const StatusCallback& status = {});

} // namespace rpt
