#pragma once

// The plant database's tables as the server declares them. Each server table becomes a
// SQLite table named by dialect::sqliteName() ("ZERIM_PEC.LOTE_ABATE" ->
// ZERIM_PEC__LOTE_ABATE) whose columns carry the server's declared types (NUMBER(9,0),
// DATE, VARCHAR2(60), BLOB), so result metadata can be read back from the declarations.

#include "plantdb/dialect/Translator.h"

#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace plantdb {

struct ColumnDef {
    QString name;
    QString type; // as the server declares it
};

struct TableDef {
    QString name; // qualified, upper case: "ZERIM_PEC.LOTE_ABATE"
    std::vector<ColumnDef> columns;
    QStringList primaryKey;
    std::vector<QStringList> indexes;
};

// Marks a SQLite file as a plant database (PRAGMA application_id) and its layout version.
inline constexpr int kApplicationId = 0x52313050; // "R10P"
inline constexpr int kSchemaVersion = 1;

// Every server table the module reads, plus the few the server packages keep for
// themselves (anomaly history, destination conformity, farms, company grants). Dates are
// stored as 'YYYY-MM-DD HH:MM:SS' text.
const std::vector<TableDef>& serverTables();

// The session staging table, ZERIM.CLAUSULA_IN: a TEMP table on every connection, so each
// session sees only its own rows, as a global temporary table does on the server.
const TableDef& clausulaInTable();

// Creates the server tables, DUAL and the file's marks on an empty database.
void createSchema(sqlite3* db);

// Creates this connection's TEMP tables (CLAUSULA_IN).
void createSessionTables(sqlite3* db);

// Whether db carries the plant database's mark; false for a file that is no SQLite
// database at all. Throws db::Error for any other failure to read it: a lock held past the
// connection's busy wait is "ORA-00054", never a file that is no plant database.
bool isPlantDatabase(sqlite3* db);

// "NUMBER(4,2)" -> Number 4,2; "DATE" -> Date; "VARCHAR2(60)" -> Text 60; "BLOB" -> Blob.
// Any other declaration (or none) gives nullopt.
std::optional<dialect::ColumnType> parseDeclaredType(const QString& declared);

} // namespace plantdb
