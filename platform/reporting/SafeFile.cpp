#include "platform/reporting/SafeFile.h"

#include "platform/reporting/Error.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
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
        throw Error(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                        .arg(fileName, file_.errorString()));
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
    if (!file_.flush() || ::fsync(file_.handle()) != 0) {
        const QString reason = file_.error() != QFileDevice::NoError
                                   ? file_.errorString()
                                   : QString::fromLocal8Bit(std::strerror(errno));
        file_.cancelWriting();
        file_.commit();
        throw Error(cannotWriteMessage(fileName_, reason));
    }
    if (!file_.commit())
        throw Error(cannotWriteMessage(fileName_, file_.errorString()));
}

} // namespace rpt
