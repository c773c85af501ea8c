#include "DoubleColumns.h"

#include "platform/db/Error.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The default native type ODPI-C gives a NUMBER: 64-bit integers for whole numbers of up to
// 18 digits, doubles for everything else (dpiOracleType__populateTypeInfo).
void number(dpiDataTypeInfo& t, int precision, int scale) {
    t.oracleTypeNum = DPI_ORACLE_TYPE_NUMBER;
    t.precision = static_cast<int16_t>(precision);
    t.scale = static_cast<int8_t>(scale);
    t.defaultNativeTypeNum = (scale == 0 && precision > 0 && precision <= 18)
                                 ? DPI_NATIVE_TYPE_INT64
                                 : DPI_NATIVE_TYPE_DOUBLE;
}

// Character columns of a database in AL32UTF8 with byte semantics: the size in bytes is the
// declared length, and the client (UTF-8 too) needs no more; national ones hold characters
// of up to 4 bytes each on the client.
void text(dpiDataTypeInfo& t, dpiOracleTypeNum type, std::uint32_t length) {
    t.oracleTypeNum = type;
    t.defaultNativeTypeNum = DPI_NATIVE_TYPE_BYTES;
    t.sizeInChars = length;
    const bool national = type == DPI_ORACLE_TYPE_NVARCHAR || type == DPI_ORACLE_TYPE_NCHAR;
    t.dbSizeInBytes = national ? length * 2 : length;
    t.clientSizeInBytes = national ? length * 4 : length;
}

} // namespace

dpiDataTypeInfo describeColumn(const db::ColumnInfo& c) {
    // Types of a fixed size (numbers, dates, LOBs) carry no sizes in ODPI-C's description.
    dpiDataTypeInfo t{};
    switch (c.sourceType) {
    case db::SourceType::BCD:
    case db::SourceType::FmtBCD:
        // A NUMBER without precision or scale (an expression's) is described with scale -127.
        number(t, c.precision, c.precision == 0 && c.scale == 0 ? -127 : c.scale);
        break;
    case db::SourceType::DateTime:
        t.oracleTypeNum = DPI_ORACLE_TYPE_DATE;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_TIMESTAMP;
        break;
    case db::SourceType::DateTimeStamp:
        t.oracleTypeNum = DPI_ORACLE_TYPE_TIMESTAMP;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_TIMESTAMP;
        t.fsPrecision = 6;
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
        break;
    case db::SourceType::WideString:
        text(t, DPI_ORACLE_TYPE_NVARCHAR, static_cast<std::uint32_t>(c.size));
        break;
    default:
        text(t, DPI_ORACLE_TYPE_VARCHAR, static_cast<std::uint32_t>(c.size > 0 ? c.size : 1));
        break;
    }
    return t;
}

bool describeDeclared(const QByteArray& declaration, dpiDataTypeInfo& t) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*([A-Z ]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(QString::fromUtf8(declaration));
    if (!m.hasMatch())
        return false;
    const QString name = m.captured(1).toUpper().simplified();
    const bool sized = m.hasCaptured(2);
    const int first = m.captured(2).toInt();
    const int second = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
    t = dpiDataTypeInfo{};
    if (name == QLatin1String("NUMBER")) {
        // NUMBER alone: no precision, scale -127; NUMBER(p): scale 0.
        number(t, sized ? first : 0, sized ? second : -127);
    } else if (name == QLatin1String("FLOAT")) {
        number(t, sized ? first : 126, -127); // binary precision
    } else if (name == QLatin1String("CHAR") && sized) {
        text(t, DPI_ORACLE_TYPE_CHAR, static_cast<std::uint32_t>(first));
    } else if (name == QLatin1String("ROWID") && !sized) {
        t.oracleTypeNum = DPI_ORACLE_TYPE_ROWID;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_ROWID;
    } else if (name == QLatin1String("TIMESTAMP WITH TIME ZONE")) {
        t.oracleTypeNum = DPI_ORACLE_TYPE_TIMESTAMP_TZ;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_TIMESTAMP;
        t.fsPrecision = 6;
    } else if (name == QLatin1String("NCLOB") && !sized) {
        t.oracleTypeNum = DPI_ORACLE_TYPE_NCLOB;
        t.defaultNativeTypeNum = DPI_NATIVE_TYPE_LOB;
    } else {
        return false;
    }
    return true;
}

bool definable(const dpiDataTypeInfo& t, dpiOracleTypeNum oracle, dpiNativeTypeNum native) {
    if (native != DPI_NATIVE_TYPE_BYTES)
        return false;
    const bool lob = t.defaultNativeTypeNum == DPI_NATIVE_TYPE_LOB;
    switch (oracle) {
    case DPI_ORACLE_TYPE_LONG_RAW:
        return t.oracleTypeNum == DPI_ORACLE_TYPE_BLOB;
    case DPI_ORACLE_TYPE_LONG_VARCHAR:
    case DPI_ORACLE_TYPE_LONG_NVARCHAR:
        return t.oracleTypeNum == DPI_ORACLE_TYPE_CLOB || t.oracleTypeNum == DPI_ORACLE_TYPE_NCLOB;
    case DPI_ORACLE_TYPE_NUMBER:
        return t.oracleTypeNum == DPI_ORACLE_TYPE_NUMBER;
    case DPI_ORACLE_TYPE_VARCHAR:
        // The server converts anything but a LOB or raw bytes to text.
        return !lob && t.oracleTypeNum != DPI_ORACLE_TYPE_RAW;
    default:
        return false;
    }
}

namespace {

void setBytes(dpiData& data, QByteArray& storage, QByteArray bytes) {
    storage = std::move(bytes);
    data.value.asBytes.ptr = storage.data();
    data.value.asBytes.length = static_cast<uint32_t>(storage.size());
    data.value.asBytes.encoding = "UTF-8";
}

// A number as ODPI-C writes an Oracle NUMBER as text: every digit, no exponent, no leading
// or trailing zeros, "0." before a fraction under one, "-" for negatives. Empty when the
// text is no number.
QByteArray numberText(const db::Value& value) {
    QString in;
    if (value.isText())
        in = value.toString().trimmed();
    else if (value.type() == db::VarType::Double || value.type() == db::VarType::Single ||
             value.type() == db::VarType::Currency)
        in = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    else
        in = QString::number(value.toInt64());
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const auto m = form.match(in);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {};
    QString digits = m.captured(2) + m.captured(3);
    int point = static_cast<int>(m.captured(2).size()) + m.captured(4).toInt();
    while (!digits.isEmpty() && digits.front() == u'0') {
        digits.remove(0, 1);
        --point;
    }
    while (!digits.isEmpty() && digits.back() == u'0')
        digits.chop(1);
    if (digits.isEmpty())
        return "0";
    QString out = m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    if (point <= 0)
        out += QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point < digits.size())
        out += digits.left(point) + u'.' + digits.mid(point);
    else
        out += digits + QString(point - digits.size(), u'0');
    return out.toLatin1();
}

// A time stamp with its zone, as the server keeps it: the wall time in that zone and the
// zone's offset. Text "YYYY-MM-DD HH:MM:SS[.fraction] +HH:MM"; a plain date-time is UTC.
bool zonedTimestamp(const db::Value& value, dpiTimestamp& t) {
    t = dpiTimestamp{};
    if (value.isDateTime()) {
        const QDateTime dt = value.toDateTime();
        t.year = static_cast<int16_t>(dt.date().year());
        t.month = static_cast<uint8_t>(dt.date().month());
        t.day = static_cast<uint8_t>(dt.date().day());
        t.hour = static_cast<uint8_t>(dt.time().hour());
        t.minute = static_cast<uint8_t>(dt.time().minute());
        t.second = static_cast<uint8_t>(dt.time().second());
        t.fsecond = static_cast<uint32_t>(dt.time().msec()) * 1000000u;
        return true;
    }
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?"
                       "\\s*([+-])(\\d{2}):(\\d{2})$"));
    const auto m = form.match(value.toString().trimmed());
    if (!m.hasMatch())
        return false;
    t.year = static_cast<int16_t>(m.captured(1).toInt());
    t.month = static_cast<uint8_t>(m.captured(2).toInt());
    t.day = static_cast<uint8_t>(m.captured(3).toInt());
    t.hour = static_cast<uint8_t>(m.captured(4).toInt());
    t.minute = static_cast<uint8_t>(m.captured(5).toInt());
    t.second = static_cast<uint8_t>(m.captured(6).toInt());
    t.fsecond = static_cast<uint32_t>(m.captured(7).leftJustified(9, u'0').toUInt());
    const int sign = m.captured(8) == QLatin1String("-") ? -1 : 1;
    t.tzHourOffset = static_cast<int8_t>(sign * m.captured(9).toInt());
    t.tzMinuteOffset = static_cast<int8_t>(sign * m.captured(10).toInt());
    return true;
}

bool outsideBasicPlane(const QString& text) {
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

} // namespace

bool cellData(const dpiDataTypeInfo& type, dpiOracleTypeNum defined, const db::Value& value,
              dpiNativeTypeNum& native, dpiData& data, QByteArray& storage, dpiRowid& rowid,
              QString& error) {
    data = dpiData{};
    native = defined != 0 ? DPI_NATIVE_TYPE_BYTES : type.defaultNativeTypeNum;
    if (native == DPI_NATIVE_TYPE_LOB) {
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
        case DPI_NATIVE_TYPE_ROWID:
            rowid.text = value.toString().toUtf8();
            data.value.asRowid = &rowid;
            break;
        case DPI_NATIVE_TYPE_TIMESTAMP: {
            if (type.oracleTypeNum == DPI_ORACLE_TYPE_TIMESTAMP_TZ) {
                if (!zonedTimestamp(value, data.value.asTimestamp)) {
                    error = QStringLiteral("ORA-01861: literal does not match format string");
                    return false;
                }
                break;
            }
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
        default: {
            if (type.oracleTypeNum == DPI_ORACLE_TYPE_NUMBER) {
                const QByteArray digits = numberText(value);
                if (digits.isEmpty()) {
                    error = QStringLiteral("ORA-01722: invalid number");
                    return false;
                }
                setBytes(data, storage, digits);
                break;
            }
            if (type.oracleTypeNum == DPI_ORACLE_TYPE_NCLOB &&
                defined == DPI_ORACLE_TYPE_LONG_VARCHAR && outsideBasicPlane(value.toString())) {
                // A national LOB read through the implicit character set form: characters of
                // four UTF-8 bytes overflow the buffer sized for it (ORA-01406).
                error = QStringLiteral("DPI-1037: column at array position 0 fetched with "
                                       "error 1406");
                return false;
            }
            QByteArray bytes =
                value.type() == db::VarType::Bytes ? value.toBytes() : value.toString().toUtf8();
            if (type.oracleTypeNum == DPI_ORACLE_TYPE_CHAR && defined == 0)
                bytes = value.toString()
                            .leftJustified(static_cast<qsizetype>(type.sizeInChars), u' ')
                            .toUtf8(); // CHAR is blank-padded to its length
            setBytes(data, storage, std::move(bytes));
            break;
        }
        }
    } catch (const db::Error&) {
        error = QStringLiteral("ORA-01722: invalid number");
        return false;
    }
    return true;
}
