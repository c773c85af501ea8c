#include "platform/ui/FileErrors.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

namespace ui {
namespace {

// The nearest folder of the path that exists, for a message that can name what is missing.
QString missingFolder(const QFileInfo& info) {
    QDir folder = info.absoluteDir();
    return folder.exists() ? QString() : QDir::toNativeSeparators(folder.absolutePath());
}

QString deviceReason(const QFileDevice* file) {
    if (!file)
        return {};
    switch (file->error()) {
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return QStringLiteral("a gravação falhou");
    case QFileDevice::ReadError:
        return QStringLiteral("a leitura falhou");
    default:
        return {};
    }
}

} // namespace

QString systemErrorReason(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário se esgotou");
    case EFBIG:
        return QStringLiteral("o arquivo ficaria grande demais");
    case EACCES:
    case EPERM:
        return QStringLiteral("permissão negada");
    case EROFS:
        return QStringLiteral("o disco é somente de leitura");
    case EIO:
        return QStringLiteral("erro de entrada e saída no disco");
    case ENOENT:
        return QStringLiteral("o arquivo ou a pasta não existe");
    case EISDIR:
        return QStringLiteral("o caminho é uma pasta, não um arquivo");
    default:
        return QStringLiteral("o sistema recusou a gravação (erro %1)").arg(errorNumber);
    }
}

QString fileFailureReason(const QString& path, FileAccess access, const QFileDevice* file) {
    const QFileInfo info(path);
    if (path.isEmpty())
        return QStringLiteral("nenhum nome de arquivo foi informado");
    if (const QString folder = missingFolder(info); !folder.isEmpty())
        return QStringLiteral("a pasta \"%1\" não existe").arg(folder);
    if (info.isDir())
        return QStringLiteral("o caminho é uma pasta, não um arquivo");
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (access == FileAccess::Read) {
        if (!info.exists())
            return QStringLiteral("o arquivo não existe");
        if (!info.isReadable())
            return QStringLiteral("sem permissão para ler o arquivo");
    } else {
        if (info.exists() && !info.isWritable())
            return QStringLiteral("sem permissão para gravar o arquivo");
        if (!QFileInfo(info.absolutePath()).isWritable())
            return QStringLiteral("sem permissão para criar arquivos na pasta \"%1\"").arg(folder);
        const QStorageInfo storage(info.absolutePath());
        if (storage.isValid() && storage.isReadOnly())
            return QStringLiteral("a pasta \"%1\" está num disco somente de leitura").arg(folder);
        if (storage.isValid() && storage.bytesAvailable() == 0)
            return QStringLiteral("não há espaço livre no disco da pasta \"%1\"").arg(folder);
    }
    if (const QString reason = deviceReason(file); !reason.isEmpty())
        return reason;
    return access == FileAccess::Read ? QStringLiteral("o sistema recusou a leitura")
                                      : QStringLiteral("o sistema recusou a gravação");
}

} // namespace ui
