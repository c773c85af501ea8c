#pragma once

#include "host/r10ph.h"

#include <QString>

namespace r10host {

// Loads libr10ph.so with dlopen and resolves the four exports by name.
class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // path: an explicit module path, or empty to look beside the program and in the build tree.
    bool load(const QString& path, const QString& programPath, QString* error);

    R10PH_DBSyncXE DBSyncXE = nullptr;
    R10PH_SetEmpresa SetEmpresa = nullptr;
    R10PH_Ex_F_RMapaRegistroPHV6 Ex_F_RMapaRegistroPHV6 = nullptr;
    R10PH_LibExit LibExit = nullptr;

private:
    void* handle_ = nullptr;
};

} // namespace r10host
