/*
 * Keeps one process-wide list of drivers and hands out the first, in order of adding, that accepts
 * the given connection parameters.
 */
#include "platform/db/Driver.h"

namespace db {

DriverRegistry& DriverRegistry::instance() {
    static DriverRegistry registry;
    return registry;
}

void DriverRegistry::add(std::shared_ptr<Driver> driver) {
    drivers_.push_back(std::move(driver));
}

std::shared_ptr<Driver> DriverRegistry::find(const ConnectionParams& params) const {
    for (const auto& d : drivers_)
        if (d->accepts(params))
            return d;
    // Null means that no registered driver accepted the parameters.
    return nullptr;
}

void DriverRegistry::clear() {
    drivers_.clear();
}

} // namespace db
