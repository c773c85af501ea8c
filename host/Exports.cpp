// The four entry points. Each catches everything at the C boundary: an exception that
// unwound into a C host would end its process.
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/ReportEntry.h"
#include "host/SessionSync.h"
#include "host/r10ph.h"
#include "platform/db/UserAction.h"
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

// The library's static objects are destroyed through the C library's exit handlers. At
// process exit those run before any library's finalisers, so by the time moduleUnload runs
// this one is gone; when the host unloads the library they run after its finalisers, so it
// is still there. Qt's application object and windows can only be freed in the second case:
// at exit Qt's own globals have already been destroyed, and freeing them then crashes. The
// system reclaims everything at exit anyway.
bool processExiting = false;
struct ExitWatch {
    ExitWatch() = default;
    ExitWatch(const ExitWatch&) = delete;
    ExitWatch& operator=(const ExitWatch&) = delete;
    ~ExitWatch() { processExiting = true; }
} exitWatch;

__attribute__((destructor)) void moduleUnload() {
    if (processExiting)
        return;
    try {
        host::Module::unloadInstance();
    } catch (...) {
    }
}

} // namespace

extern "C" {

R10PH_EXPORT const char* R10PH_REGISTER DBSyncXE(int32_t, int32_t, const char* block) {
    return guarded([&] {
        const db::UserAction action; // the host's own action, on the session it opens
        auto& connection = host::Module::instance().library().DBXConnection;
        host::applyConnectionBlock(connection, host::ConnectionBlock::parse(block));
        connection.open();
    });
}

R10PH_EXPORT const char* R10PH_STDCALL SetEmpresa(double codigo) {
    return guarded([&] {
        // One action of the host's: a session lost before it is replaced, with the set-up
        // run anew, before the company is set. (Opening the window is no action of its own:
        // each of the window's handlers is one.)
        const db::UserAction action;
        host::setEmpresa(host::Module::instance().library().DBXConnection, codigo);
    });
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
