/*
 * Runs a statement through a connection and turns what comes back into the rows of a data set.
 * Every text setter ends in textChanged(), which closes the query and rebuilds the parameters from
 * the new text. Opening, executing and array execution all need a connection and take their values
 * through boundParams(); only open() brings rows back, each value passing through toFieldValue()
 * on the way.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/ParamScanner.h"

#include <cmath>

namespace db {

namespace {
constexpr std::size_t kRowsBetweenWaits = 512;
} // namespace

void Query::setSql(const QString& text) {
    lines_ = text.split(QLatin1Char('\n'));
    textChanged();
}

void Query::setSqlLines(const QStringList& lines) {
    lines_ = lines;
    textChanged();
}

void Query::addLine(const QString& line) {
    lines_ << line;
    textChanged();
}

void Query::clearSql() {
    lines_.clear();
    textChanged();
}

void Query::textChanged() {
    if (active())
        close();
    // The new list is built beside the old one because findParam() still searches params_ for the
    // values to carry over. Pointers and references to parameters taken before a text change are
    // invalid after it.
    std::vector<Param> fresh;
    for (const auto& name : scanParamNames(text())) {
        Param p(name);
        if (auto* old = findParam(name))
            p.setValue(old->value());
        fresh.push_back(std::move(p));
    }
    params_ = std::move(fresh);
}

Param* Query::findParam(const QString& name) {
    for (auto& p : params_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Query::paramByName(const QString& name) {
    if (auto* p = findParam(name))
        return *p;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

BoundParams Query::boundParams() const {
    BoundParams bound;
    bound.reserve(params_.size());
    for (const auto& p : params_) {
        // A parameter nobody has set is Empty and is refused here, while one set to null by
        // clear() has type Null and passes.
        if (p.value().type() == VarType::Empty)
            throw Error(QStringLiteral("Parameter [%1] data type is unknown").arg(p.name()));
        bound.push_back({p.name(), p.value()});
    }
    return bound;
}

Connection& Query::requireConnection() const {
    if (!connection_)
        throw Error(QStringLiteral("Connection not defined"));
    return *connection_;
}

void Query::open() {
    // Closing comes first, so a missing connection or an unset parameter leaves the query closed,
    // not showing its former rows.
    if (active())
        close();
    Connection& conn = requireConnection();
    auto cursor = conn.openCursor(text(), boundParams(), rowsExpected_);
    const auto& columns = cursor->columns();
    std::vector<FieldDef> fields;
    fields.reserve(columns.size());
    for (const auto& c : columns)
        fields.push_back({c.name, conn.fieldTypeFor(c), c.size, c.precision, c.scale});

    // Rows gather in a local vector and reach the data set only after the last fetch, so an error
    // halfway leaves no partial result.
    std::vector<std::vector<Value>> rows;
    std::vector<Value> row;
    // Counting from 1 puts the first call of whileRunning() at row 512 and the next at row 1024;
    // short results never make it.
    for (std::size_t fetched = 1; cursor->fetch(row); ++fetched) {
        // Thousands of rows take a while to convert as well.
        if (fetched % kRowsBetweenWaits == 0)
            conn.whileRunning();
        std::vector<Value> converted;
        converted.reserve(row.size());
        for (size_t i = 0; i < row.size() && i < fields.size(); ++i)
            converted.push_back(toFieldValue(row[i], fields[i].type, fields[i].scale));
        rows.push_back(std::move(converted));
    }
    setData(std::move(fields), std::move(rows));
}

void Query::execSql() {
    Connection& conn = requireConnection();
    conn.execute(text(), boundParams());
}

void Query::execSqlArray(std::size_t times, const std::function<void(std::size_t row)>& setRow,
                         const RowErrorHandler& onRowError) {
    Connection& conn = requireConnection();
    std::vector<BoundParams> rows;
    rows.reserve(times);
    for (std::size_t i = 0; i < times; ++i) {
        // setRow works on the query's own parameters, so one it leaves alone carries over its
        // value from the row before.
        setRow(i);
        rows.push_back(boundParams());
    }
    conn.executeArray(text(), rows, onRowError);
}

void Query::close() {
    if (active())
        clearData();
}

Value toFieldValue(const Value& v, FieldType type, int scale) {
    // Null is settled before the switch because the conversions below would turn it into 0 or
    // empty text.
    if (v.isNull())
        return Value::null();
    switch (type) {
    case FieldType::SByte:
        return Value::fromInt8(static_cast<std::int8_t>(v.toInt64()));
    case FieldType::Int16:
        return Value::fromInt16(static_cast<std::int16_t>(v.toInt64()));
    case FieldType::Int32:
        return Value::fromInt32(static_cast<std::int32_t>(v.toInt64()));
    case FieldType::Int64:
        return Value::fromInt64(v.toInt64());
    case FieldType::Double:
    case FieldType::FmtBCD:
        return Value::fromDouble(v.toDouble());
    case FieldType::BCD:
        // A whole number in a column without decimals becomes an Int64: 12.0 gives 12. With a
        // scale, a fraction or a value that arrives as text, the result is a double.
        if (scale == 0 && v.isNumeric() && v.toDouble() == std::trunc(v.toDouble()))
            return Value::fromInt64(v.toInt64());
        return Value::fromDouble(v.toDouble());
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::DateTimeStamp:
        return Value::fromDateTime(v.toDateTime());
    case FieldType::AnsiString:
        return Value::fromAnsiString(v.toString());
    case FieldType::WideString:
    case FieldType::Memo:
        return Value::fromString(v.toString());
    case FieldType::Blob:
        return Value::fromBytes(v.toBytes());
    case FieldType::Boolean:
        return Value::fromBoolean(v.toBool());
    case FieldType::Unknown:
        return v;
    }
    return v;
}

} // namespace db
