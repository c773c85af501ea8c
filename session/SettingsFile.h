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

// Whether a file is the installation's own, shared as the package leaves it: root's, readable
// by the given group and by no one else, written by root alone. Judged on the file itself
// (a link is followed: what is read counts).
bool sharedWithGroupOnly(const QString& path, const QString& group);

// Why a file holding a password must not be used: other users may read or change it.
// Empty when only its owner can, or when it is shared with the plant's group r10ph alone.
QString exposedSecretsFile(const QString& path);

} // namespace session
