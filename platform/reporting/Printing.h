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

enum class FileType { Pdf, Archive };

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
};

// What "($MyDocuments)" stands for: the user's documents folder when it exists, else the
// home folder, so that a proposed default file can be written where it is proposed.
QString documentsFolder();
// A file name with "($MyDocuments)" replaced by documentsFolder() and backslashes turned
// into slashes.
QString expandFileName(const QString& fileName);
// The name with its type's suffix (".pdf", ".raf") added when it has none.
QString withFileSuffix(const QString& fileName, FileType type);
// What the status line says once the output went to a file.
QString fileWrittenNotice(const QString& fileName);
// What the dialog proposes: the default printer, all pages, one copy, and the default file
// (of the default type) ready should the user choose file output.
PrintSettings defaultPrintSettings(const OutputOptions& options);

// Sends pages to the printer, a PDF file or an archive file as the settings say. Throws
// rpt::Error when no printer is available or the file cannot be written.
void outputDocument(const Document& document, const PrintSettings& settings,
                    const StatusCallback& status = {});
// Prints on a printer already set up (its page size and orientation are set here).
void printDocument(const Document& document, QPrinter& printer, const std::vector<int>& pages,
                   const StatusCallback& status = {});

// The viewer's print: the print dialog for a generated document (with "current page"),
// then the output. False when the user cancelled.
bool printWithDialog(const Document& document, QWidget* parent, int currentPage,
                     const OutputOptions& options, const StatusCallback& status = {});

} // namespace rpt
