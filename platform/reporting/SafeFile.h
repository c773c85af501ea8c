#pragma once

#include "platform/reporting/CheckedDevice.h"

#include <QSaveFile>
#include <QString>

namespace rpt {

// An output file that appears whole or not at all. Writes go to an unnamed file beside the
// target (nothing is left behind when the process is killed); commit() checks every write,
// flushes the data to disk and only then puts the file in place of the old one, which stays
// as it was on any failure. The new file gets the permissions the umask gives (an existing
// file keeps its own). A symbolic link is written through to the file it names, as editors
// do, so links kept by an administrator survive; a target that exists and is not a regular
// file (a device, a folder, a pipe) is refused rather than replaced.
class SafeFile {
public:
    // Throws rpt::Error naming the file when it cannot be created.
    explicit SafeFile(const QString& fileName);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Where the content goes. A writer may close it when it ends.
    QIODevice& device() { return checked_; }
    // Throws rpt::Error naming the file with the system's reason when any write, the flush
    // or the replacement failed; the old file is then untouched.
    void commit();

    const QString& fileName() const { return fileName_; }

private:
    QString fileName_;
    QSaveFile file_;
    CheckedDevice checked_;
};

// "Não foi possível gravar o arquivo ..." with the reason.
QString cannotWriteMessage(const QString& fileName, const QString& reason);

} // namespace rpt
