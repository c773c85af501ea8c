#pragma once

#include <QMap>
#include <QString>

namespace session {

// Reads one [group] of an INI-style settings file the way an administrator writes it,
// without the INI conventions that would change a password: a value is everything after
// the first "=" of its line, byte for byte (commas, semicolons, backslashes, quotes and
// blanks at either end included); only a carriage return before the line end is dropped.
// Keys are trimmed. Lines starting with ';' or '#' are comments. Throws std::runtime_error
// naming the file when it cannot be read.
QMap<QString, QString> readSettingsGroup(const QString& path, const QString& group);

// Why a file holding a password must not be used: other users may read or change it.
// Empty when only its owner can.
QString exposedSecretsFile(const QString& path);

} // namespace session
