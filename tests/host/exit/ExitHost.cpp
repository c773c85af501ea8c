// A host program reduced to one order of calls: it loads the module, optionally opens a
// session, opens the report window one way or another, optionally calls LibExit and unloads
// the library, and then simply returns from main, as many plant hosts do.
//
//   exit-host MODULE [session] [modal|nonmodal] [libexit] [unload]
//
// The connection block comes from R10_EXIT_HOST_BLOCK. Each call's result goes to standard
// output (the test reads standard error for what the exit itself printed). The program is
// not a Qt program: Qt comes into the process with the module. For a modal window it loads
// the closer library named by R10_EXIT_HOST_CLOSER, which shuts modal windows as they come up.
#include "host/r10ph.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

bool has(int argc, char** argv, const char* word) {
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], word) == 0)
            return true;
    return false;
}

void report(const char* call, const char* message) {
    std::printf("%s: %s\n", call, message ? message : "ok");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 64;
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::printf("dlopen: %s\n", dlerror());
        return 65;
    }
    auto sync = reinterpret_cast<R10PH_DBSyncXE>(dlsym(module, "DBSyncXE"));
    auto open =
        reinterpret_cast<R10PH_Ex_F_RMapaRegistroPHV6>(dlsym(module, "Ex_F_RMapaRegistroPHV6"));
    auto libExit = reinterpret_cast<R10PH_LibExit>(dlsym(module, "LibExit"));
    if (!sync || !open || !libExit)
        return 66;

    if (has(argc, argv, "modal")) {
        const char* closer = std::getenv("R10_EXIT_HOST_CLOSER");
        if (!closer || !dlopen(closer, RTLD_NOW | RTLD_LOCAL)) {
            std::printf("closer: %s\n", dlerror());
            return 67;
        }
    }
    if (has(argc, argv, "session"))
        report("DBSyncXE", sync(0, 0, std::getenv("R10_EXIT_HOST_BLOCK")));
    if (has(argc, argv, "modal"))
        report("Ex_F_RMapaRegistroPHV6", open(0, 1));
    if (has(argc, argv, "nonmodal"))
        report("Ex_F_RMapaRegistroPHV6", open(0, 0));
    if (has(argc, argv, "libexit"))
        report("LibExit", libExit());
    if (has(argc, argv, "unload"))
        dlclose(module);
    std::fflush(stdout);
    return 0;
}
