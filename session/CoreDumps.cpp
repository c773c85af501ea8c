#include "session/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace session {

bool keepSecretsOutOfCoreDumps() {
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool hidden = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && hidden;
}

} // namespace session
