/*
 * Keeps the parameter list free of duplicate names by sending each lookup, replacement and removal
 * through the same comparison over a linear scan.
 */
#include "platform/db/ConnectionParams.h"

#include <algorithm>

namespace db {

namespace {
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

std::optional<QString> ConnectionParams::value(const QString& name) const {
    for (const auto& [n, v] : items_)
        if (sameName(n, name))
            return v;
    return std::nullopt;
}

// A parameter set to empty text still counts as present, so the fallback is not used for it.
QString ConnectionParams::valueOr(const QString& name, const QString& fallback) const {
    return value(name).value_or(fallback);
}

void ConnectionParams::set(const QString& name, const QString& value) {
    for (auto& item : items_) {
        // Only the value changes: setting "Database" and then "DATABASE" leaves one entry, still
        // spelled "Database", with the second value.
        if (sameName(item.first, name)) {
            item.second = value;
            return;
        }
    }
    items_.emplace_back(name, value);
}

void ConnectionParams::remove(const QString& name) {
    std::erase_if(items_, [&](const auto& item) { return sameName(item.first, name); });
}

} // namespace db
