#include "oracle/ColumnMapping.h"

#include "oracle/ExactNumber.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace oracle {

namespace {

// NUMBER as the client library describes it: whole numbers of up to 18 digits are exact
// 64-bit integers (BCD), everything else a decimal with its scale (FmtBCD). An unconstrained
// NUMBER (scale -127, precision 0) carries neither precision nor scale.
void describeNumber(db::ColumnInfo& c, int precision, int scale) {
    if (scale == -127 && precision > 0) {
        c.sourceType = db::SourceType::Double; // FLOAT(n): binary precision, not decimal
        return;
    }
    if (scale == -127) {
        c.sourceType = db::SourceType::FmtBCD;
        return;
    }
    c.precision = precision;
    c.scale = scale;
    c.sourceType = (scale == 0 && precision > 0 && precision <= 18) ? db::SourceType::BCD
                                                                    : db::SourceType::FmtBCD;
}

} // namespace

db::ColumnInfo columnInfo(const dpiQueryInfo& info) {
    db::ColumnInfo c;
    c.name = QString::fromUtf8(info.name, static_cast<qsizetype>(info.nameLength));
    const dpiDataTypeInfo& t = info.typeInfo;
    switch (t.oracleTypeNum) {
    case DPI_ORACLE_TYPE_NUMBER:
        describeNumber(c, t.precision, t.scale);
        break;
    case DPI_ORACLE_TYPE_NATIVE_DOUBLE:
    case DPI_ORACLE_TYPE_NATIVE_FLOAT:
        c.sourceType = db::SourceType::Double;
        break;
    case DPI_ORACLE_TYPE_NATIVE_INT:
    case DPI_ORACLE_TYPE_NATIVE_UINT:
        c.sourceType = db::SourceType::Int64;
        break;
    case DPI_ORACLE_TYPE_VARCHAR:
    case DPI_ORACLE_TYPE_CHAR:
    case DPI_ORACLE_TYPE_LONG_VARCHAR:
        c.sourceType = db::SourceType::AnsiString;
        c.size = static_cast<int>(t.sizeInChars);
        break;
    case DPI_ORACLE_TYPE_ROWID:
        c.sourceType = db::SourceType::AnsiString;
        c.size = 18; // the extended ROWID's text
        break;
    case DPI_ORACLE_TYPE_NVARCHAR:
    case DPI_ORACLE_TYPE_NCHAR:
        c.sourceType = db::SourceType::WideString;
        c.size = static_cast<int>(t.sizeInChars);
        break;
    case DPI_ORACLE_TYPE_DATE:
        c.sourceType = db::SourceType::DateTime;
        break;
    case DPI_ORACLE_TYPE_TIMESTAMP:
    case DPI_ORACLE_TYPE_TIMESTAMP_TZ:
    case DPI_ORACLE_TYPE_TIMESTAMP_LTZ:
        c.sourceType = db::SourceType::DateTimeStamp;
        break;
    case DPI_ORACLE_TYPE_CLOB:
    case DPI_ORACLE_TYPE_NCLOB:
        c.sourceType = db::SourceType::Memo;
        break;
    case DPI_ORACLE_TYPE_BLOB:
    case DPI_ORACLE_TYPE_RAW:
    case DPI_ORACLE_TYPE_LONG_RAW:
        c.sourceType = db::SourceType::Blob;
        break;
    case DPI_ORACLE_TYPE_BOOLEAN:
        c.sourceType = db::SourceType::Boolean;
        break;
    default:
        c.sourceType = db::SourceType::Unknown;
        break;
    }
    return c;
}

dpiOracleTypeNum fetchTypeFor(const dpiQueryInfo& info) {
    const dpiDataTypeInfo& t = info.typeInfo;
    switch (t.oracleTypeNum) {
    case DPI_ORACLE_TYPE_BLOB:
        return DPI_ORACLE_TYPE_LONG_RAW;
    case DPI_ORACLE_TYPE_CLOB:
        return DPI_ORACLE_TYPE_LONG_VARCHAR;
    case DPI_ORACLE_TYPE_NCLOB:
        // The national character set form: through the implicit one, characters the
        // database character set sizes differently overflow the buffer (ORA-01406).
        return DPI_ORACLE_TYPE_LONG_NVARCHAR;
    case DPI_ORACLE_TYPE_ROWID:
        // By default a handle (DPI_NATIVE_TYPE_ROWID); as text it is the value itself.
        return DPI_ORACLE_TYPE_VARCHAR;
    case DPI_ORACLE_TYPE_NUMBER:
        // ODPI-C's double loses digits of these; its text keeps every one.
        if (t.defaultNativeTypeNum == DPI_NATIVE_TYPE_DOUBLE &&
            numberNeedsText(t.precision, t.scale))
            return DPI_ORACLE_TYPE_NUMBER;
        return static_cast<dpiOracleTypeNum>(0);
    default:
        return static_cast<dpiOracleTypeNum>(0);
    }
}

namespace {

db::Value number(const db::ColumnInfo& column, double d) {
    if (column.sourceType == db::SourceType::BCD && d == std::trunc(d))
        return db::Value::fromInt64(static_cast<std::int64_t>(d));
    return db::Value::fromDouble(d);
}

db::Value number(const db::ColumnInfo& column, std::int64_t i) {
    if (column.sourceType == db::SourceType::BCD || column.sourceType == db::SourceType::Int64)
        return db::Value::fromInt64(i);
    return db::Value::fromDouble(static_cast<double>(i));
}

db::Value text(const db::ColumnInfo& column, const dpiBytes& b) {
    const auto length = static_cast<qsizetype>(b.length);
    switch (column.sourceType) {
    case db::SourceType::Blob:
        return db::Value::fromBytes(QByteArray(b.ptr, length));
    case db::SourceType::WideString:
        return db::Value::fromString(QString::fromUtf8(b.ptr, length));
    case db::SourceType::BCD:
    case db::SourceType::FmtBCD:
    case db::SourceType::Double:
        // Numbers asked for as text (beyond a double's digits) keep their decimal value.
        if (const auto value = numberTextValue(b.ptr, b.length))
            return *value;
        break;
    default:
        break;
    }
    return db::Value::fromAnsiString(QString::fromUtf8(b.ptr, length));
}

// A TIMESTAMP WITH TIME ZONE comes with its own zone's wall time and offset; the session's
// zone is the workstation's (Oracle takes the client's unless ORA_SDTZ says otherwise), so
// it is shown as the other date-times of the session are.
db::Value dateTime(const dpiTimestamp& t, bool zoned) {
    const QDate date(t.year, t.month, t.day);
    const QTime time(t.hour, t.minute, t.second, static_cast<int>(t.fsecond / 1000000));
    if (!zoned)
        return db::Value::fromDateTime(QDateTime(date, time));
    const int offset = (t.tzHourOffset * 60 + t.tzMinuteOffset) * 60;
    const QDateTime there(date, time, QTimeZone(offset));
    const QDateTime local = there.toLocalTime();
    return db::Value::fromDateTime(QDateTime(local.date(), local.time()));
}

} // namespace

db::Value cellValue(const db::ColumnInfo& column, dpiNativeTypeNum native, const dpiData& data,
                    bool zoned) {
    if (data.isNull)
        return db::Value::null();
    const dpiDataBuffer& v = data.value;
    switch (native) {
    case DPI_NATIVE_TYPE_INT64:
        return number(column, static_cast<std::int64_t>(v.asInt64));
    case DPI_NATIVE_TYPE_UINT64:
        return number(column, static_cast<std::int64_t>(v.asUint64));
    case DPI_NATIVE_TYPE_DOUBLE:
        return number(column, v.asDouble);
    case DPI_NATIVE_TYPE_FLOAT:
        return number(column, static_cast<double>(v.asFloat));
    case DPI_NATIVE_TYPE_BYTES:
        return text(column, v.asBytes);
    case DPI_NATIVE_TYPE_TIMESTAMP:
        return dateTime(v.asTimestamp, zoned);
    case DPI_NATIVE_TYPE_BOOLEAN:
        return db::Value::fromBoolean(v.asBoolean != 0);
    default:
        return db::Value::null();
    }
}

} // namespace oracle
