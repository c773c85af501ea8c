#pragma once

#include <QString>
#include <stdexcept>

namespace rpt {

// A failure of the report engine (bad layout, unknown field, unreadable archive, output that
// cannot be written). The message is meant for the user's error box.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace rpt
