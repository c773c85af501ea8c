#include "session/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>

namespace session {

QMap<QString, QString> readSettingsGroup(const QString& path, const QString& group) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o arquivo de configurações %1: %2")
                .arg(path, file.errorString())
                .toStdString());
    QMap<QString, QString> values;
    bool inGroup = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            inGroup = QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2)).trimmed() == group;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0)
            continue;
        values.insert(QString::fromUtf8(line.left(equals)).trimmed(),
                      QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

bool sharedWithGroupOnly(const QString& path, const QString& group) {
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IRWXO)) != 0)
        return false;
    const struct group* g = getgrgid(st.st_gid);
    return g && QString::fromLocal8Bit(g->gr_name) == group;
}

QString exposedSecretsFile(const QString& path) {
    const QFileInfo info(path);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    // The installation's settings as the package leaves them: the service's account and the
    // inspectors share them through the plant's group.
    if (!(info.permissions() & others) || sharedWithGroupOnly(path, QStringLiteral("r10ph")))
        return {};
    return QStringLiteral("O arquivo de configurações %1 guarda uma senha e outros usuários "
                          "podem lê-lo ou alterá-lo; torne-o privado antes (chmod 600 %1), ou, "
                          "sendo o da instalação, do root e legível só pelo grupo r10ph "
                          "(chown root:r10ph %1; chmod 640 %1).")
        .arg(path);
}

} // namespace session
