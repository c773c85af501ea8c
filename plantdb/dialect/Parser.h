#pragma once

#include "plantdb/dialect/Ast.h"

#include <QString>

namespace plantdb::dialect {

// Reads one statement of the server's dialect. Throws SyntaxError with the server's message
// for malformed text and UnsupportedSql for constructs the adapter does not know.
ast::Statement parseStatement(const QString& sql);

} // namespace plantdb::dialect
