#pragma once

// Thin RAII layer over the SQLite C API for the plant database: handles that close
// themselves, statements that finalize themselves, and binding of the data-access layer's
// values the way the server stores them (dates as text, '' as NULL).

#include "platform/db/Value.h"

#include <QString>
#include <memory>
#include <sqlite3.h>

namespace plantdb {

struct SqliteCloser {
    void operator()(sqlite3* conn) const { sqlite3_close_v2(conn); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Opens a database file or URI with sqlite3_open_v2, first turning SQLite's memory statistics
// off if SQLite has not started in this process yet: they take a global lock and keep
// counts on every allocation (over a tenth of a report statement's time) and nothing here
// reads them. A host that started SQLite first keeps its own setting.
int openDatabase(const char* filename, sqlite3** db, int flags);

// Dates travel and are stored as this text; it sorts and compares like the dates themselves.
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
QString dateTimeText(const QDateTime& dt);
// Parses 'YYYY-MM-DD HH:MM:SS' (or a bare 'YYYY-MM-DD'); an invalid QDateTime otherwise.
QDateTime parseDateTimeText(const QString& text);

// The message of the last failure on db, in the server's words where the fault has one.
QString errorMessage(sqlite3* conn, int rc);

// Throws db::Error with errorMessage() unless rc is one of the success codes.
void check(sqlite3* conn, int rc);

// Runs one or more statements without parameters; throws db::Error on failure.
void exec(sqlite3* conn, const QString& sql);

StmtHandle prepare(sqlite3* conn, const QString& sql);

// Binds a value as the server would store it: text '' and null as NULL, date-times as
// 'YYYY-MM-DD HH:MM:SS', whole numbers as INTEGER, other numbers as REAL, bytes as BLOB.
void bindValue(sqlite3_stmt* stmt, int index, const db::Value& value);

// Steps a statement that returns no rows (or whose rows do not matter) to its end.
void stepToEnd(sqlite3* conn, sqlite3_stmt* stmt);

// Resets and clears the bindings of a statement on scope exit, so a cached statement is
// always handed back clean.
class StmtReset {
public:
    explicit StmtReset(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StmtReset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StmtReset(const StmtReset&) = delete;
    StmtReset& operator=(const StmtReset&) = delete;

private:
    sqlite3_stmt* stmt_;
};

QString columnText(sqlite3_stmt* stmt, int column);

// One explicit transaction; rolled back on scope exit unless committed. An immediate one
// takes the write lock at once (waiting like any statement), so it never meets another
// writer half-way, which SQLite would refuse at once without waiting.
class Transaction {
public:
    enum class Kind { Deferred, Immediate };
    explicit Transaction(sqlite3* conn, Kind kind = Kind::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    sqlite3* db_;
    bool open_ = true;
};

} // namespace plantdb
