/*
 * Tries a short list of paths in order, keeps the first module that dlopen accepts open until the
 * loader is destroyed, and fills the public function pointers from it.
 */
#include "apps/r10-host/ModuleLoader.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace r10host {

// The four function pointers lead into the module, so they may be called only while the loader
// lives.
ModuleLoader::~ModuleLoader() {
    if (handle_)
        dlclose(handle_);
}

bool ModuleLoader::load(const QString& path, const QString& programPath, QString* error) {
    QStringList candidates;
    // An explicit path is the only candidate: when it fails, no other copy is loaded in its place.
    if (!path.isEmpty()) {
        candidates << path;
    } else {
        const QString envPath = qEnvironmentVariable("R10_MODULE");
        if (!envPath.isEmpty())
            candidates << envPath;
        const QDir programDir = QFileInfo(programPath).absoluteDir();
        candidates << programDir.filePath(QStringLiteral("libr10ph.so"))
                   << programDir.filePath(QStringLiteral("../../host/libr10ph.so"))
                   << programDir.filePath(
                          QStringLiteral("../" R10_MODULE_INSTALL_DIR "/libr10ph.so"));
    }
    QString tried;
    for (const auto& candidate : candidates) {
        if (!QFileInfo::exists(candidate)) {
            tried += QStringLiteral("\n  %1: não encontrado").arg(candidate);
            continue;
        }
        // RTLD_NOW resolves the module's undefined symbols here, so a missing function fails the
        // load and not a later call.
        handle_ = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle_)
            break;
        // dlerror tells only of the latest failure, so its text is saved before the next candidate
        // is tried.
        tried += QStringLiteral("\n  %1: %2").arg(candidate, QString::fromLocal8Bit(dlerror()));
    }
    if (!handle_) {
        *error = QStringLiteral("Não foi possível carregar o módulo libr10ph.so:") + tried;
        return false;
    }
    DBSyncXE = reinterpret_cast<R10PH_DBSyncXE>(dlsym(handle_, "DBSyncXE"));
    SetEmpresa = reinterpret_cast<R10PH_SetEmpresa>(dlsym(handle_, "SetEmpresa"));
    Ex_F_RMapaRegistroPHV6 =
        reinterpret_cast<R10PH_Ex_F_RMapaRegistroPHV6>(dlsym(handle_, "Ex_F_RMapaRegistroPHV6"));
    LibExit = reinterpret_cast<R10PH_LibExit>(dlsym(handle_, "LibExit"));
    if (!DBSyncXE || !SetEmpresa || !Ex_F_RMapaRegistroPHV6 || !LibExit) {
        *error = QStringLiteral("o módulo não exporta as quatro funções de entrada");
        return false;
    }
    return true;
}

} // namespace r10host
