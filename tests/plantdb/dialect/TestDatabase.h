#pragma once

// A small plant database for the adapter's tests: tables declared with the server's types,
// a catalog describing them, a few server functions, and a helper that translates a
// statement, binds parameters like the driver does and returns the rows.

#include "plantdb/dialect/Translator.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;

namespace plantdb::dialect::test {

class TestCatalog : public Catalog {
public:
    // columns: name and the server's declared type ("NUMBER(9,0)", "VARCHAR2(60)", "DATE").
    void addTable(const QString& name, const std::vector<std::pair<QString, QString>>& columns);
    void addFunction(const QString& name, ColumnType::Kind kind);
    // An index over these columns, made with the table (createTables).
    void addIndex(const QString& table, const QStringList& columns);

    bool hasTable(const QString& table) const override;
    QStringList columns(const QString& table) const override;
    std::optional<ColumnType> columnType(const QString& table,
                                         const QString& column) const override;
    std::optional<ColumnType> function(const QString& qualifiedName) const override;
    bool hasIndexOn(const QString& table, const QStringList& leadingColumns) const override;

    static ColumnType parseType(const QString& declared);
    const std::map<QString, std::vector<std::pair<QString, QString>>>& tables() const {
        return tables_;
    }
    const std::multimap<QString, QStringList>& indexes() const { return indexes_; }

private:
    std::map<QString, std::vector<std::pair<QString, QString>>> tables_;
    std::map<QString, ColumnType> functions_;
    std::multimap<QString, QStringList> indexes_;
};

using Row = QVariantList;

class TestDatabase {
public:
    // plantSchema: the report's tables and server functions; otherwise an empty catalog the
    // test fills before the first statement.
    explicit TestDatabase(bool plantSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    TestCatalog& catalog() { return catalog_; }
    SessionState& session() { return session_; }
    Translator& translator() { return *translator_; }
    sqlite3* handle() const { return db_; }
    int company = 0; // what SET_EMPRESA stored

    // Creates the SQLite tables of every catalog table not created yet.
    void createTables();
    // Runs SQLite text as it is (fixtures).
    void exec(const QString& sqliteSql);
    // SQLite's plan for its text, one line per step.
    QStringList planOf(const QString& sqliteSql);
    // Translates and runs; parameters by name (upper or lower case), QString() and "" bound
    // as NULL, QDateTime/QDate as 'YYYY-MM-DD HH:MM:SS'. Throws db::Error with SQLite's
    // message when SQLite fails.
    std::vector<Row> query(const QString& oracleSql, const QVariantMap& params = {});
    QVariant scalar(const QString& oracleSql, const QVariantMap& params = {});
    QStringList columnNames(const QString& oracleSql, const QVariantMap& params = {});
    // The session set-up the driver runs after connecting.
    void sessionSetUp();

private:
    TestCatalog catalog_;
    SessionState session_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Translator> translator_;
    std::vector<QString> created_;
};

} // namespace plantdb::dialect::test
