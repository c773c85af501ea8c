#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The distinct ":name" parameters of a statement, in order of first appearance, each name
// once however it is cased. Names inside quoted literals, quoted identifiers and comments
// are not parameters, nor is the ":=" of an assignment.
QStringList scanParamNames(const QString& sql);

} // namespace db
