#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace db {

// Connection parameters: named text values, names compared without regard to case, kept in
// the order they were first set. Besides DriverID, Database, User_Name and Password a
// caller may keep free-named ones (such as "DEFAULT COMPANY").
class ConnectionParams {
public:
    std::optional<QString> value(const QString& name) const;
    QString valueOr(const QString& name, const QString& fallback = {}) const;
    bool contains(const QString& name) const { return value(name).has_value(); }
    void set(const QString& name, const QString& value);
    void remove(const QString& name);
    void clear() { items_.clear(); }
    const std::vector<std::pair<QString, QString>>& items() const { return items_; }

private:
    std::vector<std::pair<QString, QString>> items_;
};

} // namespace db
