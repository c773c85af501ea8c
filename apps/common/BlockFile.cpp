#include "apps/common/BlockFile.h"

#include "apps/common/DemoSetup.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace apps {

QByteArray readBlockFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw std::runtime_error(
            QStringLiteral("cannot read %1: no such file").arg(path).toStdString());
    const auto open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther;
    if (info.permissions() & open)
        throw std::runtime_error(
            QStringLiteral("%1 holds a password and other users may read or change it; "
                           "make it private first (chmod 600 %1)")
                .arg(path)
                .toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

QByteArray connectionBlock(bool demo, const QString& path, const char* program, bool demoMonth) {
    return demo ? prepareDemo(program, demoMonth) : readBlockFile(path);
}

} // namespace apps
