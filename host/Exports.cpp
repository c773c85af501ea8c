// The four entry points. Each catches everything at the C boundary: an exception that
// unwound into a C host would end its process.
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/ReportEntry.h"
#include "host/SessionSync.h"
#include "host/r10ph.h"
#include "session/TGlobal_Library.h"

#include <exception>
#include <new>
#include <string>

namespace {

std::string lastError;

template <typename Body> const char* guarded(Body&& body) noexcept {
    try {
        body();
        lastError.clear();
        return nullptr;
    } catch (const std::bad_alloc&) {
        lastError = "Memória insuficiente.";
    } catch (const std::exception& e) {
        lastError = e.what();
    } catch (...) {
        lastError = "Erro desconhecido no módulo R10.";
    }
    return lastError.c_str();
}

__attribute__((constructor)) void moduleLoad() {
    try {
        host::Module::instance().load();
    } catch (...) {
        // A failed load leaves the session missing; every export then reports it.
    }
}

__attribute__((destructor)) void moduleUnload() {
    try {
        host::Module::instance().unload();
    } catch (...) {
    }
}

} // namespace

extern "C" {

R10PH_EXPORT const char* R10PH_REGISTER DBSyncXE(int32_t, int32_t, const char* block) {
    return guarded([&] {
        auto& connection = host::Module::instance().library().DBXConnection;
        host::applyConnectionBlock(connection, host::ConnectionBlock::parse(block));
        connection.open();
    });
}

R10PH_EXPORT const char* R10PH_STDCALL SetEmpresa(double codigo) {
    return guarded(
        [&] { host::setEmpresa(host::Module::instance().library().DBXConnection, codigo); });
}

R10PH_EXPORT const char* R10PH_REGISTER Ex_F_RMapaRegistroPHV6(int32_t, int32_t modal) {
    return guarded([&] {
        host::Module::instance().library(); // refuses after LibExit
        host::abrirRelatorioPH((modal & 0xFF) != 0);
    });
}

R10PH_EXPORT const char* LibExit(void) {
    return guarded([] { host::Module::instance().exit(); });
}

} // extern "C"
