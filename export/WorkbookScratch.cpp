#include "export/WorkbookScratch.h"

#include "export/ZipCheck.h"
#include "platform/reporting/Error.h"
#include "platform/ui/FileErrors.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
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
    // A folder nearly full takes part of a write; the rest then fails with the reason.
    for (qsizetype done = 0; done < probe.size();) {
        const ssize_t wrote =
            ::write(fd, probe.constData() + done, static_cast<size_t>(probe.size() - done));
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            break;
        }
        done += wrote;
    }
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
    // A stream that failed once keeps its error flag but not the system's reason; the folder,
    // still holding the scratch files, says it again.
    const QString refusal = folderRefusal(folder_);
    if (!refusal.isEmpty())
        throw rpt::Error(scratchMessage(folder_, refusal));
    throw rpt::Error(scratchMessage(folder_, errorNumber ? ui::systemErrorReason(errorNumber)
                                                         : QStringLiteral("a gravação falhou")));
}

} // namespace exporting

// The workbook library makes its scratch files through lxw_tmpfile(), which gives each one a
// name in the temporary folder and removes the name a moment later: a process killed in
// that moment leaves the file behind. This definition takes the library's place (the
// dynamic linker binds the library's calls to the first definition it finds, which is the
// program's or the module's own), so its scratch files never have a name. Its contract is
// the library's: a stream open for update, or null when none can be made.
extern "C" __attribute__((visibility("default"))) FILE* lxw_tmpfile(char* tmpdir) {
    const char* folder = tmpdir && *tmpdir ? tmpdir : P_tmpdir;
    const int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "w+b");
    if (!file)
        ::close(fd);
    return file;
}
