#include "DoubleColumns.h"

#include "platform/db/Error.h"

#include <QDateTime>

dpiDataTypeInfo describeColumn(const db::ColumnInfo& c) {
    dpiDataTypeInfo t{};
    switch (c.sourceType) {
    case db::SourceType::BCD:
    case db::SourceType::FmtBCD:
        t.oracleTypeNum = DPI_ORACLE_TYPE_NUMBER;
        // A NUMBER without precision or scale (an expression's) is described with scale -127.
        t.precision = static_cast<int16_t>(c.precision);
        t.scale = static_cast<int8_t>(c.precision == 0 && c.scale == 0 ? -127 : c.scale);
        t.defaultNativeTypeNum = (t.scale == 0 && t.precision > 0 && t.precision <= 18)
                                     ? DPI_NATIVE_TYPE_INT64
                                     : DPI_NATIVE_TYPE_DOUBLE;
        t.dbSizeInBytes = 22;
        break;
    case db::SourceType::DateTime:
        t.oracleTypeNum = DPI_ORACLE_TYPE_DATE;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_TIMESTAMP;
        t.dbSizeInBytes = 7;
        break;
    case db::SourceType::DateTimeStamp:
        t.oracleTypeNum = DPI_ORACLE_TYPE_TIMESTAMP;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_TIMESTAMP;
        t.fsPrecision = 6;
        t.dbSizeInBytes = 11;
        break;
    case db::SourceType::Blob:
        t.oracleTypeNum = DPI_ORACLE_TYPE_BLOB;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_LOB;
        break;
    case db::SourceType::Memo:
        t.oracleTypeNum = DPI_ORACLE_TYPE_CLOB;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_LOB;
        break;
    case db::SourceType::Double:
        t.oracleTypeNum = DPI_ORACLE_TYPE_NATIVE_DOUBLE;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_DOUBLE;
        t.dbSizeInBytes = 8;
        break;
    case db::SourceType::WideString:
        t.oracleTypeNum = DPI_ORACLE_TYPE_NVARCHAR;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_BYTES;
        t.sizeInChars = static_cast<uint32_t>(c.size);
        t.dbSizeInBytes = t.sizeInChars * 2;
        t.clientSizeInBytes = t.sizeInChars * 4;
        break;
    default:
        t.oracleTypeNum = DPI_ORACLE_TYPE_VARCHAR;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_BYTES;
        t.sizeInChars = static_cast<uint32_t>(c.size > 0 ? c.size : 1);
        t.dbSizeInBytes = t.sizeInChars;
        t.clientSizeInBytes = t.sizeInChars * 4;
        break;
    }
    return t;
}

namespace {

void setBytes(dpiData& data, QByteArray& storage, QByteArray bytes) {
    storage = std::move(bytes);
    data.value.asBytes.ptr = storage.data();
    data.value.asBytes.length = static_cast<uint32_t>(storage.size());
    data.value.asBytes.encoding = "UTF-8";
}

} // namespace

bool cellData(const dpiDataTypeInfo& type, dpiOracleTypeNum defined, const db::Value& value,
              dpiNativeTypeNum& native, dpiData& data, QByteArray& storage, QString& error) {
    data = dpiData{};
    native = type.defaultNativeTypeNum;
    if (defined == DPI_ORACLE_TYPE_LONG_RAW || defined == DPI_ORACLE_TYPE_LONG_VARCHAR)
        native = DPI_NATIVE_TYPE_BYTES;
    else if (native == DPI_NATIVE_TYPE_LOB) {
        error = QStringLiteral("DPI-1014: the double hands out no LOB locators; define the "
                               "column as LONG RAW or LONG VARCHAR");
        return false;
    }
    if (value.isNull() || (value.isText() && value.toString().isEmpty())) {
        data.isNull = 1;
        return true;
    }
    try {
        switch (native) {
        case DPI_NATIVE_TYPE_INT64:
            data.value.asInt64 =
                value.isText() ? static_cast<int64_t>(value.toDouble()) : value.toInt64();
            break;
        case DPI_NATIVE_TYPE_DOUBLE:
            data.value.asDouble = value.toDouble();
            break;
        case DPI_NATIVE_TYPE_TIMESTAMP: {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid()) {
                error = QStringLiteral("ORA-01861: literal does not match format string");
                return false;
            }
            dpiTimestamp& t = data.value.asTimestamp;
            t.year = static_cast<int16_t>(dt.date().year());
            t.month = static_cast<uint8_t>(dt.date().month());
            t.day = static_cast<uint8_t>(dt.date().day());
            t.hour = static_cast<uint8_t>(dt.time().hour());
            t.minute = static_cast<uint8_t>(dt.time().minute());
            t.second = static_cast<uint8_t>(dt.time().second());
            t.fsecond = static_cast<uint32_t>(dt.time().msec()) * 1000000u;
            break;
        }
        default:
            setBytes(data, storage,
                     value.type() == db::VarType::Bytes ? value.toBytes()
                                                        : value.toString().toUtf8());
            break;
        }
    } catch (const db::Error&) {
        error = QStringLiteral("ORA-01722: invalid number");
        return false;
    }
    return true;
}
