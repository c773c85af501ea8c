#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by a driver or by the data-access layer. The message is what the
// user sees in the default error box, so drivers put the server's own text here.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace db
