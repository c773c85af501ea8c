#include "session/Drivers.h"

#include "plantdb/PlantDbDriver.h"
#include "platform/db/Driver.h"

#include <memory>

namespace session {

void registerDrivers() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    db::DriverRegistry::instance().add(std::make_shared<plantdb::PlantDbDriver>());
}

} // namespace session
