#include "oracle/OracleBinds.h"

#include "oracle/OdpiContext.h"
#include "platform/db/Error.h"

#include <QDateTime>
#include <algorithm>

namespace oracle {

namespace {

enum class Kind { Null, Integer, Real, Text, Date, Bytes };

Kind kindOf(const db::Value& v) {
    using db::VarType;
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        return Kind::Null;
    case VarType::Int8:
    case VarType::Byte:
    case VarType::Int16:
    case VarType::UInt16:
    case VarType::Int32:
    case VarType::UInt32:
    case VarType::Int64:
    case VarType::UInt64:
    case VarType::Boolean:
        return Kind::Integer;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return Kind::Real;
    case VarType::DateTime:
        return Kind::Date;
    case VarType::Bytes:
        return Kind::Bytes;
    default:
        return Kind::Text;
    }
}

// The one type of a variable whose rows carry these kinds: whole and real numbers meet as
// real numbers; any other mixture travels as text, which the server converts as it would a
// literal.
Kind common(Kind a, Kind b) {
    if (a == Kind::Null)
        return b;
    if (b == Kind::Null || a == b)
        return a;
    if ((a == Kind::Integer && b == Kind::Real) || (a == Kind::Real && b == Kind::Integer))
        return Kind::Real;
    return Kind::Text;
}

const db::BoundParam* find(const db::BoundParams& params, const QString& name) {
    for (const auto& p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

[[noreturn]] void fail(dpiContext* context) {
    throw db::Error(lastError(context).message);
}

QByteArray textOf(const db::Value& v) {
    return v.toString().toUtf8();
}

} // namespace

BoundVariables::~BoundVariables() {
    for (dpiVar* v : vars_)
        dpiVar_release(v);
}

void BoundVariables::bind(dpiContext* context, dpiConn* conn, dpiStmt* stmt,
                          const std::vector<const db::BoundParams*>& rows) {
    uint32_t count = 0;
    if (dpiStmt_getBindCount(stmt, &count) != DPI_SUCCESS)
        fail(context);
    if (count == 0)
        return;
    std::vector<const char*> names(count);
    std::vector<uint32_t> lengths(count);
    if (dpiStmt_getBindNames(stmt, &count, names.data(), lengths.data()) != DPI_SUCCESS)
        fail(context);
    const auto arraySize = static_cast<uint32_t>(rows.size());
    for (uint32_t n = 0; n < count; ++n) {
        const QString name = QString::fromUtf8(names[n], static_cast<qsizetype>(lengths[n]));
        std::vector<const db::Value*> values;
        values.reserve(rows.size());
        Kind kind = Kind::Null;
        for (const db::BoundParams* row : rows) {
            const db::BoundParam* p = find(*row, name);
            if (!p)
                break;
            values.push_back(&p->value);
            kind = common(kind, kindOf(p->value));
        }
        if (values.size() != rows.size())
            continue; // the server names the unbound variable in its own error

        dpiOracleTypeNum oracleType = DPI_ORACLE_TYPE_VARCHAR;
        dpiNativeTypeNum nativeType = DPI_NATIVE_TYPE_BYTES;
        uint32_t size = 1;
        std::vector<QByteArray> bytes;
        switch (kind) {
        case Kind::Integer:
            oracleType = DPI_ORACLE_TYPE_NUMBER;
            nativeType = DPI_NATIVE_TYPE_INT64;
            size = 0;
            break;
        case Kind::Real:
            oracleType = DPI_ORACLE_TYPE_NUMBER;
            nativeType = DPI_NATIVE_TYPE_DOUBLE;
            size = 0;
            break;
        case Kind::Date:
            oracleType = DPI_ORACLE_TYPE_DATE;
            nativeType = DPI_NATIVE_TYPE_TIMESTAMP;
            size = 0;
            break;
        case Kind::Null:
        case Kind::Text:
        case Kind::Bytes:
            bytes.reserve(values.size());
            for (const db::Value* v : values) {
                bytes.push_back(v->isNull()           ? QByteArray()
                                : kind == Kind::Bytes ? v->toBytes()
                                                      : textOf(*v));
                size = std::max(size, static_cast<uint32_t>(bytes.back().size()));
            }
            if (kind == Kind::Bytes)
                oracleType = size > 2000 ? DPI_ORACLE_TYPE_LONG_RAW : DPI_ORACLE_TYPE_RAW;
            else if (size > 4000)
                oracleType = DPI_ORACLE_TYPE_LONG_VARCHAR;
            break;
        }

        dpiVar* var = nullptr;
        dpiData* data = nullptr;
        if (dpiConn_newVar(conn, oracleType, nativeType, arraySize, size, 1, 0, nullptr, &var,
                           &data) != DPI_SUCCESS)
            fail(context);
        vars_.push_back(var);
        for (uint32_t i = 0; i < arraySize; ++i) {
            const db::Value& v = *values[i];
            if (v.isNull()) {
                data[i].isNull = 1;
                continue;
            }
            data[i].isNull = 0;
            switch (kind) {
            case Kind::Integer:
                data[i].value.asInt64 = v.toInt64();
                break;
            case Kind::Real:
                data[i].value.asDouble = v.toDouble();
                break;
            case Kind::Date: {
                const QDateTime dt = v.toDateTime();
                dpiTimestamp& t = data[i].value.asTimestamp;
                t = dpiTimestamp{};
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
                if (dpiVar_setFromBytes(var, i, bytes[i].constData(),
                                        static_cast<uint32_t>(bytes[i].size())) != DPI_SUCCESS)
                    fail(context);
                break;
            }
        }
        if (dpiStmt_bindByName(stmt, names[n], lengths[n], var) != DPI_SUCCESS)
            fail(context);
    }
}

} // namespace oracle
