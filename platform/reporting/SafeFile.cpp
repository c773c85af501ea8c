#include "platform/reporting/SafeFile.h"

#include "platform/reporting/Error.h"
#include "platform/ui/FileErrors.h"

#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace rpt {

QString cannotWriteMessage(const QString& fileName, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, reason);
}

namespace {

void refuseNonRegular(const QString& fileName) {
    // QFileInfo follows links: a link to a regular file passes, to anything else not.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        throw Error(cannotWriteMessage(
            fileName, info.isDir() ? QStringLiteral("é uma pasta, não um arquivo comum")
                                   : QStringLiteral("não é um arquivo comum")));
    if (!info.exists() && info.isSymLink())
        throw Error(
            cannotWriteMessage(fileName, QStringLiteral("o link simbólico aponta para um arquivo "
                                                        "que não existe")));
}

} // namespace

SafeFile::SafeFile(const QString& fileName)
    : fileName_(fileName), file_(fileName), checked_(file_) {
    refuseNonRegular(fileName);
    if (!file_.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2.")
                        .arg(fileName, ui::fileFailureReason(fileName, ui::FileAccess::Write)));
    checked_.open(QIODevice::WriteOnly);
}

SafeFile::~SafeFile() {
    // Uncommitted: the unnamed file goes, the old one stays.
    if (file_.isOpen())
        file_.cancelWriting();
}

void SafeFile::commit() {
    if (checked_.failed()) {
        file_.cancelWriting();
        file_.commit();
        throw Error(cannotWriteMessage(fileName_, checked_.failure()));
    }
    // QSaveFile syncs before its rename but does not say when the sync failed, and some file
    // systems only report a full disk there: sync here first, and check.
    errno = 0;
    if (!file_.flush() || ::fsync(file_.handle()) != 0) {
        const QString reason =
            errno != 0 ? ui::systemErrorReason(errno)
                       : ui::fileFailureReason(fileName_, ui::FileAccess::Write, &file_);
        file_.cancelWriting();
        file_.commit();
        throw Error(cannotWriteMessage(fileName_, reason));
    }
    errno = 0;
    if (!file_.commit())
        throw Error(cannotWriteMessage(
            fileName_, errno != 0
                           ? ui::systemErrorReason(errno)
                           : ui::fileFailureReason(fileName_, ui::FileAccess::Write, &file_)));
}

} // namespace rpt
