#pragma once

#include <QByteArray>
#include <QString>

namespace exporting {

// Where the workbook library writes: its finished zip goes to a file in memory that has no
// name (the library opens it through /proc/self/fd), and its own scratch files go to the
// system's temporary folder, which it creates and unlinks at once. A killed run leaves
// nothing behind in either. The failures it can meet are told in one line that names the
// temporary folder and the system's reason, never the target, which is untouched by then.
class WorkbookScratch {
public:
    // Throws rpt::Error when the temporary folder is missing or refuses a file, or when no
    // file in memory can be made.
    WorkbookScratch();
    ~WorkbookScratch();
    WorkbookScratch(const WorkbookScratch&) = delete;
    WorkbookScratch& operator=(const WorkbookScratch&) = delete;

    // The name under which the library opens the file in memory.
    const QByteArray& zipPath() const { return zipPath_; }
    // The folder for the library's scratch files.
    const QByteArray& scratchFolder() const { return folderName_; }

    // The finished workbook, after the library closed it. Throws rpt::Error when it cannot
    // be read back or is not whole (a part cut short by the temporary folder).
    QByteArray finishedWorkbook() const;

    // Throws the one-line rpt::Error for a failure the library reported while writing.
    [[noreturn]] void failed(const QString& libraryReason) const;
    // Throws it for a scratch file that refused data with the system's error number.
    [[noreturn]] void refused(int errorNumber) const;

private:
    QString folder_;
    QByteArray folderName_;
    int memory_ = -1;
    QByteArray zipPath_;
};

} // namespace exporting
