#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Driver.h"

#include <QDate>
#include <QStringList>

namespace db {

class Connection;

// A named parameter of a query with the typed setters of the original components.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString& name() const { return name_; }
    const Value& value() const { return value_; }
    void setValue(const Value& v) { value_ = v; }
    void setAsInteger(int v) { value_ = Value::fromInt32(v); }
    void setAsSmallInt(int v) { value_ = Value::fromInt16(static_cast<std::int16_t>(v)); }
    void setAsFloat(double v) { value_ = Value::fromDouble(v); }
    void setAsString(const QString& v) { value_ = Value::fromString(v); }
    void setAsDate(const QDate& v) { value_ = Value::fromDate(v); }
    void setAsDateTime(const QDateTime& v) { value_ = Value::fromDateTime(v); }
    void clear() { value_ = Value::null(); }

private:
    QString name_;
    Value value_;
};

// A statement on a connection: text kept as lines, ":name" parameters found in the text,
// Open fetching every row into memory with field types from the connection's mapping rules.
class Query : public DataSet {
public:
    explicit Query(Connection* connection = nullptr) : connection_(connection) {}

    void setConnection(Connection* connection) { connection_ = connection; }
    Connection* connection() const { return connection_; }

    // Text. Changing it closes the query and rescans the parameters; a parameter whose name
    // survives the change keeps its value.
    const QStringList& sql() const { return lines_; }
    void setSql(const QString& text);
    void setSqlLines(const QStringList& lines);
    void addLine(const QString& line);
    void clearSql();
    QString text() const { return lines_.join(QLatin1Char('\n')); }

    const std::vector<Param>& params() const { return params_; }
    Param& paramByName(const QString& name); // throws db::Error when there is none
    Param* findParam(const QString& name);

    // About how many rows the next openings will bring, when the caller can count them
    // beforehand (0: unknown, the default). Only a hint to the driver (see
    // DriverConnection::openExpecting): the rows are the same whatever it says.
    void setRowsExpected(std::uint64_t rows) { rowsExpected_ = rows; }

    void open();
    void execSql();
    // Array DML: runs the statement for `times` rows in one round trip. setRow(i) sets the
    // parameters of row i; what they hold then is what the row sends. onRowError as in
    // DriverConnection::executeArray.
    void execSqlArray(std::size_t times, const std::function<void(std::size_t row)>& setRow,
                      const RowErrorHandler& onRowError = {});
    void close();

private:
    void textChanged();
    BoundParams boundParams() const;
    Connection& requireConnection() const;

    Connection* connection_;
    QStringList lines_;
    std::vector<Param> params_;
    std::uint64_t rowsExpected_ = 0;
};

// Converts a driver value into what a field of the given type holds.
Value toFieldValue(const Value& v, FieldType type, int scale);

} // namespace db
