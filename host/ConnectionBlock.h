#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace host {

// The host's connection block: lines of "NAME=value". The name is everything before the
// first "=", the value everything after it; nothing is trimmed; names compare without
// regard to case and the first line with a name wins. Lines without "=" are ignored.
class ConnectionBlock {
public:
    // bytes: the NUL-terminated block (null counts as empty). UTF-8 when it is valid
    // UTF-8, otherwise the 8-bit ANSI text of the original hosts (windows-1252).
    static ConnectionBlock parse(const char* bytes);
    static ConnectionBlock parse(const QString& text);

    std::optional<QString> value(const QString& name) const;

    // The four settings the module reads. Server, user and password lose their leading and
    // trailing blanks and control characters; the company is kept as it is.
    QString serverName() const;
    QString userName() const;
    QString password() const;
    std::optional<QString> defaultCompany() const;

private:
    std::vector<std::pair<QString, QString>> lines_;
};

// The platform's Trim: drops leading and trailing characters up to and including the blank.
QString trimBlanksAndControls(const QString& s);

} // namespace host
