#include "export/WorkbookScratch.h"

#include "export/ZipCheck.h"
#include "platform/reporting/Error.h"
#include "platform/ui/FileErrors.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exporting {

namespace {

QString scratchMessage(const QString& folder, const QString& reason) {
    return QStringLiteral("Não foi possível gravar os arquivos temporários da planilha na pasta "
                          "\"%1\": %2.")
        .arg(QDir::toNativeSeparators(folder), reason);
}

// Why the folder refuses data now: a file without a name is made there and written to.
// Empty when it takes the data.
QString folderRefusal(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR ? QString() : ui::systemErrorReason(errno);
    const QByteArray probe(256 * 1024, '\0');
    int error = 0;
    if (::write(fd, probe.constData(), static_cast<size_t>(probe.size())) != probe.size())
        error = errno ? errno : ENOSPC;
    ::close(fd);
    return error ? ui::systemErrorReason(error) : QString();
}

} // namespace

WorkbookScratch::WorkbookScratch() {
    // Empty when TMPDIR names a folder that does not exist.
    folder_ = QDir::tempPath();
    if (folder_.isEmpty())
        throw rpt::Error(scratchMessage(qEnvironmentVariable("TMPDIR"),
                                        QStringLiteral("a pasta (TMPDIR) não existe")));
    folderName_ = QFile::encodeName(folder_);
    // Refused up front: the library would say so on standard error in its own words.
    if (const QString refusal = folderRefusal(folder_); !refusal.isEmpty())
        throw rpt::Error(scratchMessage(folder_, refusal));
    memory_ = ::memfd_create("r10-workbook", MFD_CLOEXEC);
    if (memory_ < 0)
        throw rpt::Error(QStringLiteral("Não foi possível reservar memória para a planilha: %1.")
                             .arg(ui::systemErrorReason(errno)));
    zipPath_ = "/proc/self/fd/" + QByteArray::number(memory_);
}

WorkbookScratch::~WorkbookScratch() {
    if (memory_ >= 0)
        ::close(memory_);
}

QByteArray WorkbookScratch::finishedWorkbook() const {
    struct stat info {};
    QByteArray bytes;
    if (::fstat(memory_, &info) == 0 && info.st_size > 0) {
        bytes.resize(static_cast<qsizetype>(info.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(memory_, bytes.data() + done,
                                        static_cast<size_t>(bytes.size() - done), done);
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done);
    }
    if (const QString part = incompleteZipPart(bytes); !part.isEmpty())
        failed(QStringLiteral("a parte %1 da planilha ficou incompleta").arg(part));
    return bytes;
}

void WorkbookScratch::failed(const QString& libraryReason) const {
    // The library's own words say what it was doing; the folder says why.
    const QString refusal = folderRefusal(folder_);
    throw rpt::Error(scratchMessage(folder_, refusal.isEmpty() ? libraryReason : refusal));
}

void WorkbookScratch::refused(int errorNumber) const {
    if (errorNumber == 0)
        failed(QStringLiteral("a gravação falhou"));
    throw rpt::Error(scratchMessage(folder_, ui::systemErrorReason(errorNumber)));
}

} // namespace exporting
