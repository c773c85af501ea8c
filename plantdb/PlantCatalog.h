#pragma once

#include "plantdb/dialect/Translator.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace plantdb {

// What the dialect adapter knows of the plant database: the tables of the file (and the
// connection's TEMP tables) with their declared types, read from the database itself when
// the connection opens, and the registered server functions.
class PlantCatalog : public dialect::Catalog {
public:
    explicit PlantCatalog(sqlite3* db);

    bool hasTable(const QString& table) const override;
    QStringList columns(const QString& table) const override;
    std::optional<dialect::ColumnType> columnType(const QString& table,
                                                  const QString& column) const override;
    std::optional<dialect::ColumnType> function(const QString& qualifiedName) const override;
    bool hasIndexOn(const QString& table, const QStringList& leadingColumns) const override;

private:
    struct Table {
        QStringList columns;
        QHash<QString, std::optional<dialect::ColumnType>> types;
        QList<QStringList> indexes; // each index's columns, upper case, in order
    };
    void load(sqlite3* db, const QString& schema);

    QHash<QString, Table> tables_; // by qualified upper-case name
};

} // namespace plantdb
