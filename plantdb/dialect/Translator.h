#pragma once

// Contract between the Oracle-dialect adapter (this folder) and the embedded plant
// database driver (plantdb/). The adapter turns the module's Oracle statements into SQLite
// statements; the driver owns the database file, the schema, the server packages and the
// session, and runs what the adapter produces.

#include "platform/db/Error.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace plantdb::dialect {

// The server type of a column or a function result, as the server declares it.
struct ColumnType {
    enum class Kind { Number, Date, Text, Blob };
    Kind kind = Kind::Text;
    int precision = 0; // NUMBER(p,s): 0 when undeclared
    int scale = 0;
    int length = 0; // VARCHAR2(n)
};

// What the adapter needs to know of the schema. Names are upper case, tables qualified
// with their schema ("ZERIM_PEC.LOTE_ABATE"), functions with schema and package
// ("ZERIM.PKG_ZERIM.GET_EMPRESA").
class Catalog {
public:
    virtual ~Catalog() = default;
    virtual bool hasTable(const QString& table) const = 0;
    virtual QStringList columns(const QString& table) const = 0;
    virtual std::optional<ColumnType> columnType(const QString& table,
                                                 const QString& column) const = 0;
    // A server function or procedure by qualified name, with its result type.
    virtual std::optional<ColumnType> function(const QString& qualifiedName) const = 0;
    // Whether the table has an index whose leading columns are these (in any order), so a
    // look-up of all of them needs no scan.
    virtual bool hasIndexOn(const QString& table, const QStringList& leadingColumns) const {
        (void)table;
        (void)leadingColumns;
        return false;
    }
};

// The SQLite names for server objects: dots become double underscores, all upper case.
// "ZERIM_PEC.LOTE_ABATE" -> ZERIM_PEC__LOTE_ABATE;
// "ZERIM.PKG_ZERIM.GET_EMPRESA" -> ZERIM__PKG_ZERIM__GET_EMPRESA.
QString sqliteName(const QString& qualifiedName);

// Per-connection session state the built-in functions read (NLS settings, user). The driver
// owns it and updates it (SET_NLS_PARAMETERS, logon); the adapter's functions only read it.
struct SessionState {
    QString user;                                        // upper case, as USER returns it
    QString nlsDateFormat = QStringLiteral("DD-MON-RR"); // "DD/MM/YYYY" after the set-up
    QChar decimalChar = QLatin1Char('.');                // ',' after the set-up
    QChar groupChar = QLatin1Char(',');                  // '.' after the set-up
};

// Malformed or invalid statement text, reported the way the server reports it
// ("ORA-00933: SQL command not properly ended", "ORA-00904: "X": invalid identifier",
// "ORA-00942: table or view does not exist", ...). Never carries a role password.
class SyntaxError : public db::Error {
public:
    using db::Error::Error;
};

// A construct of the server's dialect that the adapter does not know. The message names it;
// construct() gives the name alone.
class UnsupportedSql : public db::Error {
public:
    explicit UnsupportedSql(const QString& construct);
    QString construct() const { return construct_; }

private:
    QString construct_;
};

enum class StatementKind {
    Query,   // returns rows
    Dml,     // INSERT, UPDATE, DELETE
    Call,    // BEGIN proc(...); END;  — sql calls the procedure as a SQLite function
    SetRole, // SET ROLE name IDENTIFIED BY password — the driver checks it, no sql
};

struct Translation {
    StatementKind kind = StatementKind::Query;
    // SQLite text; parameters written as :NAME in upper case. Every result column carries an
    // explicit alias with the server's column name ("ID_LINHA_PRODUCAO", "Data"), DUAL needs
    // no table, and text bound to a NUMBER or DATE comparison is converted like the server
    // does (so the driver binds values with their natural SQLite type).
    QString sql;
    QStringList params; // distinct parameter names (upper case) the sql binds
    QString roleName;   // SetRole only
    QString rolePassword;
    // Result column types the adapter could infer, by position; nullopt where it could not.
    std::vector<std::optional<ColumnType>> resultTypes;
};

class Translator {
public:
    explicit Translator(const Catalog& catalog);
    ~Translator();
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    // Translations are cached per statement text. The cache keeps the most recently used
    // texts (a bounded number, so a long session of ever new search statements does not grow
    // without end); the returned reference stays valid at least until the next call. SET ROLE
    // is never cached, since it carries the role password. A construct the adapter does not
    // know throws UnsupportedSql naming it; malformed text, or a name the catalog does not
    // know, throws SyntaxError with the server's message. Not thread-safe: one translator per
    // connection.
    const Translation& translate(const QString& oracleSql);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Registers the SQLite functions that give Oracle's semantics to translated statements
// (DECODE, NVL, concatenation, TO_CHAR, SUBSTR, UPPER/LOWER, date conversion, USER,
// SYSDATE, ...). state must outlive the connection. It also turns off SQLite's reading of
// an unknown double-quoted identifier as a string literal, so a misspelt quoted alias fails
// instead of matching text. The functions are named ORA_*; a driver with its own server
// clock replaces ORA_SYSDATE (no arguments, 'YYYY-MM-DD HH:MM:SS') by registering a function
// of that name after this call. Throws db::Error when SQLite refuses a registration.
void registerOracleBuiltins(sqlite3* db, const SessionState* state);

} // namespace plantdb::dialect
