#pragma once

#include "plantdb/dialect/Ast.h"
#include "plantdb/dialect/Translator.h"

namespace plantdb::dialect {

// Resolves the statement's names against the catalog and writes the SQLite statement that
// answers as the server would. Throws SyntaxError and UnsupportedSql.
Translation emitStatement(const ast::Statement& statement, const Catalog& catalog);

} // namespace plantdb::dialect
