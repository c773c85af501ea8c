/*
 * Wraps the SQLite C API so that its callers see server-style behaviour: failures surface as
 * db::Error with ORA- texts, and values are bound by the server's rules for numbers, dates and
 * empty strings. A statement is prepared into an owning handle, has its values bound, and is then
 * stepped, with result codes going through check, which throws for anything but OK, ROW or DONE.
 * The message is read from the connection, so a code must be checked before another call on that
 * connection replaces it.
 */
#include "plantdb/Sqlite.h"

#include "platform/db/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace plantdb {

QString dateTimeText(const QDateTime& dt) {
    return dt.toString(QString::fromLatin1(kDateTimeFormat));
}

// The trimmed length picks the format: 19 characters is a full date and time, 10 is a date alone,
// which becomes midnight. Other lengths, and a ten-character text that is no real day such as 31
// February, give an invalid QDateTime, so callers must test isValid().
QDateTime parseDateTimeText(const QString& text) {
    const auto t = text.trimmed();
    if (t.size() == 19)
        return QDateTime::fromString(t, QString::fromLatin1(kDateTimeFormat));
    if (t.size() == 10) {
        const auto d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

namespace {

// SQLite names server objects SCHEMA__OBJECT; messages show them the server's way.
QString serverName(QString name) {
    name.replace(QLatin1String("__"), QLatin1String("."));
    return name;
}

// Each part is upper-cased and quoted separately: app__lote.peso becomes app.lote.peso and then
// "APP"."LOTE"."PESO".
QString quotedIdentifier(const QString& name) {
    QStringList parts = serverName(name).split(QLatin1Char('.'));
    for (auto& p : parts)
        p = QLatin1Char('"') + p.toUpper() + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

} // namespace

int openDatabase(const char* filename, sqlite3** db, int flags) {
    // Refused with SQLITE_MISUSE once SQLite has started, which leaves it as it is.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    // SQLite usually sets *db even when opening fails, so the caller has to close the handle on
    // either outcome; the code is returned here, not thrown.
    return sqlite3_open_v2(filename, db, flags, nullptr);
}

// Message text is matched before the result code, because a missing table, column or function all
// share the generic SQLITE_ERROR and differ only in wording. With no connection, only the code's
// generic text is available.
QString errorMessage(sqlite3* conn, int rc) {
    const QString msg =
        conn ? QString::fromUtf8(sqlite3_errmsg(conn)) : QString::fromUtf8(sqlite3_errstr(rc));
    // A text already in the server's form keeps its own number instead of being translated again.
    if (msg.startsWith(QLatin1String("ORA-")))
        return msg;
    static const QRegularExpression noTable(QStringLiteral("^no such table: (\\S+)"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (\\S+)"));
    static const QRegularExpression noFunction(QStringLiteral("^no such function: (\\S+)"));
    static const QRegularExpression notNull(QStringLiteral("^NOT NULL constraint failed: (\\S+)"));
    if (noTable.match(msg).hasMatch())
        return QStringLiteral("ORA-00942: table or view does not exist");
    // SQLite's own parser nests less deeply than the server; the statement is refused the way
    // the server refuses text nested past its limit.
    if (msg == QLatin1String("parser stack overflow") ||
        msg.startsWith(QLatin1String("Expression tree is too large")))
        return QStringLiteral("ORA-01778: maximum subquery nesting level exceeded");
    if (auto m = noColumn.match(msg); m.hasMatch())
        return QStringLiteral("ORA-00904: %1: invalid identifier")
            .arg(quotedIdentifier(m.captured(1)));
    if (auto m = noFunction.match(msg); m.hasMatch())
        return QStringLiteral("ORA-00904: %1: invalid identifier")
            .arg(quotedIdentifier(m.captured(1)));
    if (auto m = notNull.match(msg); m.hasMatch())
        return QStringLiteral("ORA-01400: cannot insert NULL into (%1)")
            .arg(quotedIdentifier(m.captured(1)));
    if (msg.startsWith(QLatin1String("UNIQUE constraint failed")) ||
        msg.startsWith(QLatin1String("PRIMARY KEY constraint failed")))
        return QStringLiteral("ORA-00001: unique constraint violated");
    // The low byte is the primary code, so extended codes take the same branch:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral(
            "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    case SQLITE_READONLY:
        return QStringLiteral("ORA-16000: database open for read-only access");
    default:
        break;
    }
    return msg;
}

void check(sqlite3* conn, int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return;
    throw db::Error(errorMessage(conn, rc));
}

// Runs every statement in the text, discarding rows, and stops at the first failure.
void exec(sqlite3* conn, const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(conn, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The handle's message is the same text; free the copy exec made.
        sqlite3_free(err);
        throw db::Error(errorMessage(conn, rc));
    }
}

// Only the first statement in the text is compiled, as the tail is not asked for. Blank or
// comment-only text succeeds and yields a null handle.
StmtHandle prepare(sqlite3* conn, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int rc =
        sqlite3_prepare_v2(conn, utf8.constData(), static_cast<int>(utf8.size()), &raw, nullptr);
    // Ownership is taken before check can throw.
    StmtHandle stmt(raw);
    check(conn, rc);
    return stmt;
}

// Indexes count from 1, and the statement must be fresh or reset, since SQLite refuses to bind to
// one that is mid-run.
void bindValue(sqlite3_stmt* stmt, int index, const db::Value& value) {
    sqlite3* conn = sqlite3_db_handle(stmt);
    int rc = SQLITE_OK;
    using db::VarType;
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case VarType::Int16:
    case VarType::Int32:
    case VarType::Int8:
    case VarType::Byte:
    case VarType::UInt16:
    case VarType::UInt32:
    case VarType::Int64:
    case VarType::UInt64:
        rc = sqlite3_bind_int64(stmt, index, value.toInt64());
        break;
    case VarType::Boolean:
        rc = sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
        break;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency: {
        // NUMBER has no separate integer kind: 3.0 is the number 3, stored and compared
        // (and concatenated) as such.
        const double d = value.toDouble();
        constexpr double kExact = 9007199254740992.0; // 2^53
        // 2.5 fails the trunc test and stays a double, as does 2^53 itself because the bound is
        // strict. Below it whole doubles are exact and the cast cannot overflow.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < kExact)
            rc = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(d));
        else
            rc = sqlite3_bind_double(stmt, index, d);
        break;
    }
    case VarType::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) {
            rc = sqlite3_bind_null(stmt, index);
            break;
        }
        const QByteArray text = dateTimeText(dt).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local buffer
        // is gone before the statement is stepped.
        rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    case VarType::Bytes: {
        const QByteArray bytes = value.toBytes();
        // Empty bytes become NULL, matching how empty text is bound below.
        if (bytes.isEmpty())
            rc = sqlite3_bind_null(stmt, index);
        else
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()),
                                   SQLITE_TRANSIENT);
        break;
    }
    default: {
        if (!value.isText())
            throw db::Error(QStringLiteral("ORA-01722: invalid number"));
        const QByteArray text = value.toString().toUtf8();
        // The server keeps no empty strings: '' is NULL.
        if (text.isEmpty())
            rc = sqlite3_bind_null(stmt, index);
        else
            rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        break;
    }
    }
    check(conn, rc);
}

// The statement is not reset here, so that is left to the caller before binding it again.
void stepToEnd(sqlite3* conn, sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    check(conn, rc);
}

QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text)
        return {};
    // The length is asked for after the text, so it counts the UTF-8 form, and embedded NULs
    // survive. SQL NULL has already returned a null QString, distinct from an empty one.
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

// Immediate takes the write lock at once, so a busy database is reported here and not at the first
// write. If BEGIN throws, the destructor does not run and nothing is rolled back.
Transaction::Transaction(sqlite3* conn, Kind kind) : db_(conn) {
    exec(db_,
         kind == Kind::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

Transaction::~Transaction() {
    // Calls SQLite directly and ignores the result, because exec could throw and an exception
    // leaving a destructor ends the program.
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    exec(db_, QStringLiteral("COMMIT"));
    // Reached only when COMMIT succeeded; if it threw, open_ is unchanged and the destructor still
    // rolls back.
    open_ = false;
}

} // namespace plantdb
