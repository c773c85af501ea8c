#include "session/Drivers.h"

#include "oracle/OracleDriver.h"
#include "plantdb/PlantDbDriver.h"
#include "platform/db/Driver.h"
#include "session/SessionSettings.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace session {

oracle::OracleOptions oracleOptions(const SessionSettings& settings) {
    oracle::OracleOptions options;
    const int seconds =
        settings.callTimeoutSeconds.value_or(static_cast<int>(oracle::kDefaultCallTimeoutSeconds));
    options.callTimeoutMs = static_cast<std::uint32_t>(std::clamp(seconds, 0, 24 * 3600) * 1000);
    return options;
}

void registerDrivers() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    auto& registry = db::DriverRegistry::instance();
    registry.add(std::make_shared<plantdb::PlantDbDriver>());
    // Whatever is not the embedded database's URI is an Oracle connect string.
    registry.add(std::make_shared<oracle::OracleDriver>(oracleOptions(SessionSettings::load())));
}

} // namespace session
