/*
 * Obtains the text of a connection block. connectionBlock takes it either from the demo set-up,
 * built in memory, or from a file through readBlockFile, which tests existence, then permissions,
 * then opens and reads, and turns each refusal into a std::runtime_error with a Portuguese
 * message. defaultBlockFile only picks a path and reads nothing.
 */
#include "apps/common/BlockFile.h"

#include "apps/common/DemoSetup.h"
#include "session/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace apps {

QByteArray readBlockFile(const QString& path, const QString& plantGroup) {
    const QFileInfo info(path);
    if (!info.exists())
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o bloco de conexão %1: o arquivo não existe.")
                .arg(path)
                .toStdString());
    const auto open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther;
    // Any one of the four bits is enough to ask sharedWithGroupOnly: a file of mode 600 passes
    // without that call, one of mode 640 only if the call accepts plantGroup.
    if ((info.permissions() & open) && !session::sharedWithGroupOnly(path, plantGroup))
        throw std::runtime_error(
            QStringLiteral("O bloco de conexão %1 guarda uma senha e outros usuários podem lê-lo "
                           "ou alterá-lo; torne-o privado antes (chmod 600 %1), ou, sendo o "
                           "bloco da planta, do root e legível só pelo grupo %2 (chown root:%2 "
                           "%1; chmod 640 %1).")
                .arg(path, plantGroup)
                .toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o bloco de conexão %1: %2. Verifique se este "
                           "usuário pode lê-lo (o bloco da planta: grupo %3).")
                .arg(path, file.errorString(), plantGroup)
                .toStdString());
    return file.readAll();
}

QString defaultBlockFile() {
    // Only existence decides: a user's own block that is there but refused later does not fall
    // back to the plant's.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/r10ph/block");
    return QFileInfo::exists(own) ? own : QStringLiteral("/etc/r10ph/block");
}

QByteArray connectionBlock(bool demo, const QString& path, const char* program, bool demoMonth) {
    return demo ? prepareDemo(program, demoMonth) : readBlockFile(path);
}

} // namespace apps
