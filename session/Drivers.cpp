#include "session/Drivers.h"

namespace session {

void registerDrivers() {
    static bool registered = false;
    if (registered) return;
    registered = true;
}

} // namespace session
