#include "session/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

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

QString exposedSecretsFile(const QString& path) {
    const QFileInfo info(path);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    if (!(info.permissions() & others))
        return {};
    return QStringLiteral("O arquivo de configurações %1 guarda uma senha e outros usuários "
                          "podem lê-lo ou alterá-lo; torne-o privado antes (chmod 600 %1).")
        .arg(path);
}

} // namespace session
