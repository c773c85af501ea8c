#pragma once

#include "platform/db/DataTypes.h"
#include "platform/db/Value.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class ConnectionParams;

// A named parameter as the driver receives it: each distinct name once (names compare
// without regard to case), the statement text still carrying every ":name" occurrence.
struct BoundParam {
    QString name;
    Value value;
};
using BoundParams = std::vector<BoundParam>;

// Rows of one open statement, read forward once.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Fills row with the next row's values in column order; false at the end.
    virtual bool fetch(std::vector<Value>& row) = 0;
};

// One established session with a server. Statements are sent as the module writes them;
// translating them is the driver's business. Failures throw db::Error with the server's text.
class Error;

// Told about a row of an array execution that the server refused; the other rows go on.
using RowErrorHandler = std::function<void(std::size_t row, const Error& error)>;

// What a session can see of the data, as far as its driver can tell: two readings that
// compare equal mean that no statement of this session and no commit of another one has
// changed anything in between.
struct DataVersion {
    std::uint64_t others = 0; // moves when another session commits
    std::uint64_t own = 0;    // moves when this session changes data or session state
    bool operator==(const DataVersion&) const = default;
};

class DriverConnection {
public:
    virtual ~DriverConnection() = default;
    virtual void execute(const QString& sql, const BoundParams& params) = 0;
    virtual std::unique_ptr<Cursor> open(const QString& sql, const BoundParams& params) = 0;
    // As open, told how many rows the caller expects (its own count of what the statement
    // selects; 0 when it has none). The rows are the same either way: a driver that must
    // size its round trips before it sees any row may use it, the default ignores it.
    virtual std::unique_ptr<Cursor> openExpecting(const QString& sql, const BoundParams& params,
                                                  std::uint64_t rowsExpected) {
        (void)rowsExpected;
        return open(sql, params);
    }
    // One statement run once per row of parameters in a single round trip (array DML).
    // Without a handler the first refused row ends the call with its error, the rows before
    // it applied; with one, each refused row is reported and skipped. The default runs the
    // rows one by one; drivers that can do better override it.
    virtual void executeArray(const QString& sql, const std::vector<BoundParams>& rows,
                              const RowErrorHandler& onRowError);
    // False once the server or the network has ended the session (the statement that found
    // out failed with the server's message); the connection then connects anew.
    virtual bool alive() const { return true; }
    // Nothing when the driver cannot tell (a remote server without a cheap way to ask):
    // callers then read afresh every time.
    virtual std::optional<DataVersion> dataVersion() { return std::nullopt; }
    // Called now and then while a statement runs, on the thread that runs it, where the
    // driver can interrupt its own work (an empty function stops the calls). The default
    // never calls it: the statement runs through.
    virtual void setWhileRunning(std::function<void()> whileRunning) { (void)whileRunning; }
};

class Driver {
public:
    virtual ~Driver() = default;
    // Whether this driver serves these parameters (DriverID, Database, ...).
    virtual bool accepts(const ConnectionParams& params) const = 0;
    virtual std::unique_ptr<DriverConnection> connect(const ConnectionParams& params) = 0;
};

// Drivers known to the process, tried in the order they were added. The module's session
// layer adds them; the data-access layer knows none by name.
class DriverRegistry {
public:
    static DriverRegistry& instance();
    void add(std::shared_ptr<Driver> driver);
    // The first driver that accepts the parameters, or null.
    std::shared_ptr<Driver> find(const ConnectionParams& params) const;
    void clear();

private:
    std::vector<std::shared_ptr<Driver>> drivers_;
};

} // namespace db
