/*
 * Takes a snapshot of the tables, columns, types and indexes of a connection's main and temp
 * schemas and answers the dialect adapter's questions from it. The constructor does all the
 * reading; later lookups touch only the hash, so a table created or altered afterwards is not seen
 * until a new catalog is built. Keys and column names are held in upper case and arguments are
 * raised to match, which makes every table lookup case-insensitive. Server functions come from
 * their own registry, not from the database.
 */
#include "plantdb/PlantCatalog.h"

#include "plantdb/Schema.h"
#include "plantdb/ServerFunctions.h"
#include "plantdb/Sqlite.h"

#include <algorithm>
#include <sqlite3.h>

namespace plantdb {

PlantCatalog::PlantCatalog(sqlite3* db) {
    load(db, QStringLiteral("main"));
    // Loaded second on purpose: a temp table replaces a main table of the same name in the hash,
    // just as SQLite resolves an unqualified name to temp first.
    load(db, QStringLiteral("temp"));
}

void PlantCatalog::load(sqlite3* db, const QString& schema) {
    auto list = prepare(
        db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(schema));
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW)
        names << columnText(list.get(), 0);
    // The loop ends on an error as well as on the last row, so the final code is checked lest a
    // cut-off list pass for a complete one.
    check(db, rc);
    // Prepared once and run for each table: its columns, then its indexes' columns, index
    // by index.
    auto info = prepare(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"));
    auto indexColumns =
        prepare(db, QStringLiteral("SELECT l.name, i.name FROM pragma_index_list(?1, ?2) AS l, "
                                   "pragma_index_info(l.name, ?2) AS i ORDER BY l.seq, i.seqno"));
    for (const auto& sqlName : names) {
        // Server objects are SCHEMA__NAME; DUAL stands alone. Anything else (the account
        // tables) is not the server's and stays unknown to statements.
        QString qualified;
        // For example zerim_pec__lote_abate becomes ZERIM_PEC.LOTE_ABATE.
        if (sqlName.contains(QLatin1String("__")))
            qualified = QString(sqlName).replace(QLatin1String("__"), QLatin1String(".")).toUpper();
        else if (sqlName.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) == 0)
            qualified = QStringLiteral("DUAL");
        else
            continue;
        Table table;
        {
            // SQLite refuses new bindings on a statement that was stepped and not reset, so each
            // table's run has its own guard.
            StmtReset reset(info.get());
            bindValue(info.get(), 1, db::Value::fromString(sqlName));
            bindValue(info.get(), 2, db::Value::fromString(schema));
            while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
                const QString column = columnText(info.get(), 0).toUpper();
                table.columns << column;
                table.types.insert(column, parseDeclaredType(columnText(info.get(), 1)));
            }
            check(db, rc);
        }
        {
            StmtReset reset(indexColumns.get());
            bindValue(indexColumns.get(), 1, db::Value::fromString(sqlName));
            bindValue(indexColumns.get(), 2, db::Value::fromString(schema));
            QString index;
            while ((rc = sqlite3_step(indexColumns.get())) == SQLITE_ROW) {
                const QString name = columnText(indexColumns.get(), 0);
                // Rows of one index arrive together, so a changed name starts a new list: (A, X),
                // (A, Y), (B, X) give [X, Y] and [X].
                if (table.indexes.isEmpty() || name != index)
                    table.indexes.emplace_back();
                index = name;
                table.indexes.back() << columnText(indexColumns.get(), 1).toUpper();
            }
            check(db, rc);
        }
        tables_.insert(qualified, std::move(table));
    }
}

bool PlantCatalog::hasTable(const QString& table) const {
    return tables_.contains(table.toUpper());
}

QStringList PlantCatalog::columns(const QString& table) const {
    const auto it = tables_.constFind(table.toUpper());
    return it == tables_.constEnd() ? QStringList() : it->columns;
}

std::optional<dialect::ColumnType> PlantCatalog::columnType(const QString& table,
                                                            const QString& column) const {
    const auto it = tables_.constFind(table.toUpper());
    if (it == tables_.constEnd())
        return std::nullopt;
    // An unknown column yields an empty optional, the same answer as an unknown table.
    return it->types.value(column.toUpper());
}

// The order within the prefix does not matter: an index on (A, B, C) serves {B, A}, but not {A,
// C}, as its first two columns lack C. An INTEGER PRIMARY KEY that is the rowid has no index of
// its own in SQLite and is not found here.
bool PlantCatalog::hasIndexOn(const QString& table, const QStringList& leadingColumns) const {
    const auto it = tables_.constFind(table.toUpper());
    if (it == tables_.constEnd() || leadingColumns.isEmpty())
        return false;
    for (const QStringList& index : it->indexes) {
        if (index.size() < leadingColumns.size())
            continue;
        const QStringList leading = index.mid(0, leadingColumns.size());
        if (std::all_of(leadingColumns.begin(), leadingColumns.end(),
                        [&](const QString& c) { return leading.contains(c.toUpper()); }))
            return true;
    }
    return false;
}

std::optional<dialect::ColumnType> PlantCatalog::function(const QString& qualifiedName) const {
    if (const auto f = findServerFunction(qualifiedName))
        return f->result;
    return std::nullopt;
}

} // namespace plantdb
