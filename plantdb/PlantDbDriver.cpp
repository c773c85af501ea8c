#include "plantdb/PlantDbDriver.h"

#include "plantdb/AccessControl.h"
#include "plantdb/PlantCatalog.h"
#include "plantdb/PlantSession.h"
#include "plantdb/Schema.h"
#include "plantdb/Security.h"
#include "plantdb/ServerFunctions.h"
#include "plantdb/Sqlite.h"
#include "plantdb/StatementFaults.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace plantdb {

namespace {

using dialect::ColumnType;

// One fetched cell, kept as SQLite gave it until the column's type is settled.
struct Cell {
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double d = 0;
    QByteArray bytes; // text (UTF-8) or blob
};

bool looksLikeDateTime(const QByteArray& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return re.match(QString::fromLatin1(text)).hasMatch();
}

// The type of a column that has neither a declared type nor one the adapter inferred:
// numbers stay numbers, date-time text is a date, any other text is text.
ColumnType inferType(const std::vector<std::vector<Cell>>& rows, size_t column) {
    bool number = false, text = false, blob = false, allDates = true;
    for (const auto& row : rows) {
        const Cell& c = row[column];
        switch (c.type) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            number = true;
            break;
        case SQLITE_TEXT:
            text = true;
            allDates = allDates && looksLikeDateTime(c.bytes);
            break;
        case SQLITE_BLOB:
            blob = true;
            break;
        default:
            break;
        }
    }
    if (blob && !number && !text)
        return ColumnType{ColumnType::Kind::Blob};
    if (text && !number && allDates)
        return ColumnType{ColumnType::Kind::Date};
    if (number && !text && !blob)
        return ColumnType{ColumnType::Kind::Number};
    return ColumnType{ColumnType::Kind::Text};
}

db::ColumnInfo columnInfo(const QString& name, const ColumnType& t) {
    db::ColumnInfo info;
    info.name = name;
    switch (t.kind) {
    case ColumnType::Kind::Number:
        info.precision = t.precision;
        info.scale = t.scale;
        info.sourceType = (t.scale == 0 && t.precision > 0 && t.precision <= 18)
                              ? db::SourceType::BCD
                              : db::SourceType::FmtBCD;
        break;
    case ColumnType::Kind::Date:
        info.sourceType = db::SourceType::DateTime;
        break;
    case ColumnType::Kind::Text:
        info.sourceType = db::SourceType::AnsiString;
        info.size = t.length;
        break;
    case ColumnType::Kind::Blob:
        info.sourceType = db::SourceType::Blob;
        break;
    }
    return info;
}

QString numberText(double d) {
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

db::Value cellValue(const Cell& c, const db::ColumnInfo& info) {
    if (c.type == SQLITE_NULL)
        return db::Value::null();
    const QString text = c.type == SQLITE_TEXT ? QString::fromUtf8(c.bytes) : QString();
    switch (info.sourceType) {
    case db::SourceType::BCD:
    case db::SourceType::FmtBCD: {
        const bool whole = info.sourceType == db::SourceType::BCD;
        if (c.type == SQLITE_INTEGER)
            return whole ? db::Value::fromInt64(c.i) : db::Value::fromDouble(double(c.i));
        if (c.type == SQLITE_FLOAT) {
            if (whole && c.d == std::trunc(c.d))
                return db::Value::fromInt64(static_cast<std::int64_t>(c.d));
            return db::Value::fromDouble(c.d);
        }
        if (c.type == SQLITE_TEXT) {
            bool ok = false;
            const double d = text.trimmed().toDouble(&ok);
            if (ok)
                return db::Value::fromDouble(d);
            return db::Value::fromAnsiString(text);
        }
        return db::Value::fromBytes(c.bytes);
    }
    case db::SourceType::DateTime:
        if (c.type == SQLITE_TEXT) {
            const QDateTime dt = parseDateTimeText(text);
            if (dt.isValid())
                return db::Value::fromDateTime(dt);
            return db::Value::fromAnsiString(text);
        }
        break;
    case db::SourceType::Blob:
        if (c.type == SQLITE_BLOB || c.type == SQLITE_TEXT)
            return db::Value::fromBytes(c.bytes);
        break;
    default:
        break;
    }
    switch (c.type) {
    case SQLITE_INTEGER:
        return db::Value::fromAnsiString(QString::number(c.i));
    case SQLITE_FLOAT:
        return db::Value::fromAnsiString(numberText(c.d));
    case SQLITE_TEXT:
        return db::Value::fromAnsiString(text);
    default:
        return db::Value::fromBytes(c.bytes);
    }
}

class BufferedCursor : public db::Cursor {
public:
    BufferedCursor(std::vector<db::ColumnInfo> columns, std::vector<std::vector<db::Value>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}
    const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<db::Value>& row) override {
        if (next_ >= rows_.size())
            return false;
        row = std::move(rows_[next_++]);
        return true;
    }

private:
    std::vector<db::ColumnInfo> columns_;
    std::vector<std::vector<db::Value>> rows_;
    size_t next_ = 0;
};

class PlantDbConnection : public db::DriverConnection {
public:
    PlantDbConnection(DbHandle db, const QString& user, const ServerClock& clock)
        : db_(std::move(db)) {
        session_.state.user = user;
        session_.clock = clock;
        access_ = std::make_unique<AccessControl>(db_.get(), session_);
        AccessControl::Internal internal(*access_);
        dialect::registerOracleBuiltins(db_.get(), &session_.state);
        functions_ = std::make_unique<ServerFunctions>(db_.get(), session_, *access_);
        functions_->registerAll();
        catalog_ = std::make_unique<PlantCatalog>(db_.get());
        translator_ = std::make_unique<dialect::Translator>(*catalog_);
    }

    ~PlantDbConnection() override {
        // Statements go before the objects their functions point to.
        cache_.clear();
        dataVersionStmt_.reset();
    }

    void execute(const QString& sql, const db::BoundParams& params) override {
        ++writingStatements_;
        checkInjectedStatementFault();
        const dialect::Translation& t = translate(sql);
        functions_->beginStatement();
        if (t.kind == dialect::StatementKind::SetRole) {
            AccessControl::Internal internal(*access_);
            session_.enabledRole =
                checkRole(db_.get(), session_.state.user, t.roleName, t.rolePassword);
            return;
        }
        const Prepared& statement = preparedWithNames(t.sql);
        sqlite3_stmt* stmt = statement.stmt.get();
        StmtReset reset(stmt);
        bind(statement, params);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail(rc);
    }

    // The statement is translated and prepared once and stepped per row: what a server does
    // with one array execution.
    void executeArray(const QString& sql, const std::vector<db::BoundParams>& rows,
                      const db::RowErrorHandler& onRowError) override {
        ++writingStatements_;
        checkInjectedStatementFault();
        const dialect::Translation& t = translate(sql);
        functions_->beginStatement();
        if (t.kind == dialect::StatementKind::SetRole) {
            db::DriverConnection::executeArray(sql, rows, onRowError);
            return;
        }
        const Prepared& statement = preparedWithNames(t.sql);
        sqlite3_stmt* stmt = statement.stmt.get();
        // The rows share one savepoint instead of a transaction each. It is released
        // however the call ends, so rows applied before a refused one stay applied, as
        // they would row by row (a refused row undoes only itself).
        ArraySavepoint savepoint(*this);
        // The rows of an array carry the same names in the same order: they are matched to
        // the statement's parameters once, and a row that does not look like the first is
        // matched by its own names.
        const std::optional<std::vector<std::size_t>> positions =
            rows.empty() ? std::nullopt : positionsOf(statement, rows.front());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            try {
                StmtReset reset(stmt);
                if (positions && sameNames(rows[i], rows.front()))
                    bindAt(statement, *positions, rows[i]);
                else
                    bind(statement, rows[i]);
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                }
                if (rc != SQLITE_DONE)
                    fail(rc);
            } catch (const db::Error& e) {
                if (!onRowError)
                    throw;
                onRowError(i, e);
            }
        }
    }

    std::unique_ptr<db::Cursor> open(const QString& sql, const db::BoundParams& params) override {
        checkInjectedStatementFault();
        const dialect::Translation& t = translate(sql);
        functions_->beginStatement();
        if (t.kind != dialect::StatementKind::Query)
            throw db::Error(QStringLiteral("ORA-24374: define not done before fetch or execute "
                                           "and fetch (the statement returns no rows)"));
        const Prepared& statement = preparedWithNames(t.sql);
        sqlite3_stmt* stmt = statement.stmt.get();
        StmtReset reset(stmt);
        bind(statement, params);

        const int count = sqlite3_column_count(stmt);
        std::vector<std::vector<Cell>> cells;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<Cell> row(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                Cell& c = row[static_cast<size_t>(i)];
                c.type = sqlite3_column_type(stmt, i);
                switch (c.type) {
                case SQLITE_INTEGER:
                    c.i = sqlite3_column_int64(stmt, i);
                    break;
                case SQLITE_FLOAT:
                    c.d = sqlite3_column_double(stmt, i);
                    break;
                case SQLITE_TEXT:
                    c.bytes =
                        QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                   sqlite3_column_bytes(stmt, i));
                    break;
                case SQLITE_BLOB:
                    c.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                         sqlite3_column_bytes(stmt, i));
                    break;
                default:
                    break;
                }
            }
            cells.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE)
            fail(rc);

        std::vector<db::ColumnInfo> columns;
        for (int i = 0; i < count; ++i) {
            const auto ui = static_cast<size_t>(i);
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
            std::optional<ColumnType> type;
            if (const char* decl = sqlite3_column_decltype(stmt, i))
                type = parseDeclaredType(QString::fromUtf8(decl));
            if (!type && ui < t.resultTypes.size())
                type = t.resultTypes[ui];
            if (!type)
                type = inferType(cells, ui);
            db::ColumnInfo info = columnInfo(name, *type);
            if (info.sourceType == db::SourceType::AnsiString && info.size <= 0) {
                // Without a declared length, the widest value stands for the column's size.
                int widest = 1;
                for (const auto& row : cells)
                    if (row[ui].type != SQLITE_NULL)
                        widest = std::max(
                            widest, static_cast<int>(QString::fromUtf8(row[ui].bytes).size()));
                info.size = widest;
            }
            columns.push_back(std::move(info));
        }

        std::vector<std::vector<db::Value>> rows;
        rows.reserve(cells.size());
        for (const auto& row : cells) {
            std::vector<db::Value> values;
            values.reserve(row.size());
            for (size_t i = 0; i < row.size(); ++i)
                values.push_back(cellValue(row[i], columns[i]));
            rows.push_back(std::move(values));
        }
        return std::make_unique<BufferedCursor>(std::move(columns), std::move(rows));
    }

    // Other sessions' commits move SQLite's data version; this session's own changes count
    // in its total of changed rows, and every statement that is not a query (a block can
    // set the session's company or role without changing a row) counts as a change.
    std::optional<db::DataVersion> dataVersion() override {
        AccessControl::Internal internal(*access_);
        if (!dataVersionStmt_)
            dataVersionStmt_ = prepare(db_.get(), QStringLiteral("PRAGMA data_version"));
        StmtReset reset(dataVersionStmt_.get());
        if (sqlite3_step(dataVersionStmt_.get()) != SQLITE_ROW)
            return std::nullopt;
        db::DataVersion version;
        version.others =
            static_cast<std::uint64_t>(sqlite3_column_int64(dataVersionStmt_.get(), 0));
        version.own =
            static_cast<std::uint64_t>(sqlite3_total_changes64(db_.get())) + writingStatements_;
        return version;
    }

    // SQLite calls back every few thousand steps of its program; a report's longest
    // statement on a big day takes thousands of such stretches.
    void setWhileRunning(std::function<void()> whileRunning) override {
        whileRunning_ = std::move(whileRunning);
        sqlite3_progress_handler(db_.get(), whileRunning_ ? kStepsBetweenCalls : 0,
                                 whileRunning_ ? &PlantDbConnection::progress : nullptr, this);
    }

private:
    static int progress(void* self) {
        // Whatever it throws must not cross SQLite: the statement goes on.
        try {
            static_cast<PlantDbConnection*>(self)->whileRunning_();
        } catch (...) {
        }
        return 0;
    }

    const dialect::Translation& translate(const QString& sql) {
        try {
            return translator_->translate(sql);
        } catch (const db::Error&) {
            throw;
        } catch (const std::exception& e) {
            throw db::Error(QString::fromUtf8(e.what()));
        }
    }

    class ArraySavepoint {
    public:
        explicit ArraySavepoint(PlantDbConnection& c)
            : c_(c), open_(sqlite3_get_autocommit(c.db_.get()) != 0) {
            if (open_)
                run("SAVEPOINT R10_ARRAY");
        }
        ~ArraySavepoint() {
            // Fails only when SQLite already rolled everything back (disk full and the
            // like); the refused row has then raised its own error.
            if (open_ && sqlite3_get_autocommit(c_.db_.get()) == 0)
                run("RELEASE R10_ARRAY");
        }
        ArraySavepoint(const ArraySavepoint&) = delete;
        ArraySavepoint& operator=(const ArraySavepoint&) = delete;

    private:
        void run(const char* sql) {
            AccessControl::Internal internal(*c_.access_);
            sqlite3_exec(c_.db_.get(), sql, nullptr, nullptr, nullptr);
        }
        PlantDbConnection& c_;
        bool open_;
    };

    // A prepared statement with the names of its parameters as the module's parameters
    // carry them (without the ':' of the text), read once: an array execution binds every
    // row by name.
    struct Prepared {
        StmtHandle stmt;
        std::vector<QString> paramNames;
    };

    Prepared& preparedWithNames(const QString& sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end())
            return it->second;
        // A long session with ever new texts (the search dialog's filters) must not hoard
        // statements; the module's own texts are few and come back at once.
        if (cache_.size() >= kCacheLimit)
            cache_.clear();
        access_->takeDenial();
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db_.get(), utf8.constData(),
                                          static_cast<int>(utf8.size()), &raw, nullptr);
        StmtHandle stmt(raw);
        if (rc != SQLITE_OK)
            fail(rc);
        if (!stmt)
            throw db::Error(QStringLiteral("ORA-00900: invalid SQL statement"));
        Prepared entry;
        const int count = sqlite3_bind_parameter_count(stmt.get());
        entry.paramNames.reserve(static_cast<std::size_t>(count));
        for (int i = 1; i <= count; ++i) {
            const char* raw = sqlite3_bind_parameter_name(stmt.get(), i);
            QString name = raw ? QString::fromUtf8(raw) : QString();
            if (!name.isEmpty() && (name[0] == QLatin1Char(':') || name[0] == QLatin1Char('@') ||
                                    name[0] == QLatin1Char('$')))
                name.remove(0, 1);
            entry.paramNames.push_back(std::move(name));
        }
        entry.stmt = std::move(stmt);
        return cache_.emplace(sql, std::move(entry)).first->second;
    }

    // For each parameter of the statement, the first of params with its name (in any case);
    // nothing when one has none.
    static std::optional<std::vector<std::size_t>> positionsOf(const Prepared& prepared,
                                                               const db::BoundParams& params) {
        std::vector<std::size_t> positions;
        positions.reserve(prepared.paramNames.size());
        for (const QString& name : prepared.paramNames) {
            const auto found = std::find_if(params.begin(), params.end(), [&](const auto& p) {
                return p.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (found == params.end())
                return std::nullopt;
            positions.push_back(static_cast<std::size_t>(found - params.begin()));
        }
        return positions;
    }

    static bool sameNames(const db::BoundParams& a, const db::BoundParams& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](const auto& x, const auto& y) { return x.name == y.name; });
    }

    static void bindAt(const Prepared& prepared, const std::vector<std::size_t>& positions,
                       const db::BoundParams& params) {
        sqlite3_stmt* stmt = prepared.stmt.get();
        for (std::size_t i = 0; i < positions.size(); ++i)
            bindValue(stmt, static_cast<int>(i + 1), params[positions[i]].value);
    }

    // Binds each parameter of the statement to the first of params with its name (in any
    // case).
    static void bind(const Prepared& prepared, const db::BoundParams& params) {
        const auto positions = positionsOf(prepared, params);
        if (!positions)
            throw db::Error(QStringLiteral("ORA-01008: not all variables bound"));
        bindAt(prepared, *positions, params);
    }

    [[noreturn]] void fail(int rc) {
        QString denial = access_->takeDenial();
        if ((rc & 0xff) == SQLITE_AUTH)
            throw db::Error(denial.isEmpty() ? QStringLiteral("ORA-01031: insufficient privileges")
                                             : denial);
        throw db::Error(errorMessage(db_.get(), rc));
    }

    static constexpr size_t kCacheLimit = 200;

    DbHandle db_;
    PlantSession session_;
    std::unique_ptr<AccessControl> access_;
    std::unique_ptr<ServerFunctions> functions_;
    std::unique_ptr<PlantCatalog> catalog_;
    std::unique_ptr<dialect::Translator> translator_;
    std::map<QString, Prepared> cache_;
    StmtHandle dataVersionStmt_;
    std::function<void()> whileRunning_;
    static constexpr int kStepsBetweenCalls = 4000;
    std::uint64_t writingStatements_ = 0;
};

// How long a statement (and the connection's first read) waits for another session's lock
// before it fails with ORA-00054.
constexpr int kBusyWaitMs = 5000;

// The file a URI names, for messages: "file:/x/plant.db?mode=ro" -> "/x/plant.db".
QString uriPath(const QString& uri) {
    QString rest = uri.mid(5);
    const qsizetype cut = rest.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        rest.truncate(cut);
    if (rest.startsWith(QLatin1String("//"))) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), 2);
        rest = slash >= 0 ? rest.mid(slash) : QString();
    }
    return QUrl::fromPercentEncoding(rest.toUtf8());
}

ServerClock clockFor(sqlite3* db) {
    ServerClock clock;
    bool ok = false;
    const QString env = qEnvironmentVariable("R10_PLANTDB_CLOCK_OFFSET").trimmed();
    if (!env.isEmpty()) {
        clock.offsetSeconds = env.toLongLong(&ok);
        if (!ok)
            throw db::Error(
                QStringLiteral("Invalid R10_PLANTDB_CLOCK_OFFSET '%1' (seconds expected)")
                    .arg(env));
    }
    const char* file = sqlite3_db_filename(db, "main");
    if (const char* offset = sqlite3_uri_parameter(file, "clock_offset")) {
        const qint64 v = QString::fromUtf8(offset).toLongLong(&ok);
        if (!ok)
            throw db::Error(QStringLiteral("Invalid clock_offset '%1' in the database URI")
                                .arg(QString::fromUtf8(offset)));
        clock.offsetSeconds = v;
    }
    if (const char* fixed = sqlite3_uri_parameter(file, "clock")) {
        const QDateTime dt = QDateTime::fromString(QString::fromUtf8(fixed), Qt::ISODate);
        if (!dt.isValid())
            throw db::Error(QStringLiteral("Invalid clock '%1' in the database URI")
                                .arg(QString::fromUtf8(fixed)));
        clock.fixed = dt;
    }
    return clock;
}

} // namespace

bool isPlantDbUri(const QString& database) {
    return database.trimmed().startsWith(QLatin1String("file:"));
}

QString plantDbUri(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Percent-escape what a URI reserves, so any file name opens as itself.
    return QStringLiteral("file:") +
           QString::fromLatin1(QUrl::toPercentEncoding(absolute, QByteArrayLiteral("/")));
}

bool PlantDbDriver::accepts(const db::ConnectionParams& params) const {
    return isPlantDbUri(params.valueOr(QStringLiteral("Database")));
}

std::unique_ptr<db::DriverConnection> PlantDbDriver::connect(const db::ConnectionParams& params) {
    const QString uri = params.valueOr(QStringLiteral("Database")).trimmed();
    if (!isPlantDbUri(uri))
        throw db::Error(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    const QString path = uriPath(uri);
    const QString unresolved =
        QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified");

    sqlite3* raw = nullptr;
    // Never SQLITE_OPEN_CREATE: a missing file is an error, not a new empty database.
    const int rc =
        openDatabase(uri.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_CANTOPEN) {
            // What the system said: a file that is there but may not be read is no missing
            // file.
            const int error = sqlite3_system_errno(db.get());
            const QString why = error == ENOENT || error == 0
                                    ? QStringLiteral("plant database file not found")
                                : error == EACCES || error == EPERM
                                    ? QStringLiteral("permission denied on the plant database file")
                                    : QStringLiteral("cannot open the plant database file (%1)")
                                          .arg(QString::fromLocal8Bit(std::strerror(error)));
            throw db::Error(QStringLiteral("%1 (%2: %3)").arg(unresolved, why, path));
        }
        throw db::Error(
            QStringLiteral("%1 (%2: %3)").arg(unresolved, path, errorMessage(db.get(), rc)));
    }
    // Waits for another session's lock from the first read on: a commit under way when a
    // scheduled run connects is waited for like one met by any later statement.
    sqlite3_busy_timeout(db.get(), kBusyWaitMs);
    bool plant = false;
    try {
        plant = isPlantDatabase(db.get());
    } catch (const db::Error& e) {
        // Resource busy stays the server's word for a lock; any other failure names the file.
        if (e.message().startsWith(QLatin1String("ORA-00054")))
            throw;
        throw db::Error(QStringLiteral("%1 (%2: %3)").arg(unresolved, path, e.message()));
    }
    if (!plant)
        throw db::Error(QStringLiteral("%1 (not a plant database: %2)").arg(unresolved, path));
    // The module's session never needs to reach the file's internals.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr));

    const QString user = logon(db.get(), params.valueOr(QStringLiteral("User_Name")),
                               params.valueOr(QStringLiteral("Password")));
    createSessionTables(db.get());
    const ServerClock clock = clockFor(db.get());
    return std::make_unique<PlantDbConnection>(std::move(db), user, clock);
}

} // namespace plantdb
