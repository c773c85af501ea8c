// Bind variables of the ODPI-C test double: the type pairs the driver may ask for, and the
// values they carry turned back into the data-access layer's values for the embedded
// server.
#include "DoubleVariables.h"

#include <QDateTime>

namespace {

bool supported(dpiOracleTypeNum oracle, dpiNativeTypeNum native) {
    switch (oracle) {
    case DPI_ORACLE_TYPE_NUMBER:
        return native == DPI_NATIVE_TYPE_INT64 || native == DPI_NATIVE_TYPE_DOUBLE ||
               native == DPI_NATIVE_TYPE_BYTES;
    case DPI_ORACLE_TYPE_VARCHAR:
    case DPI_ORACLE_TYPE_LONG_VARCHAR:
    case DPI_ORACLE_TYPE_RAW:
    case DPI_ORACLE_TYPE_LONG_RAW:
        return native == DPI_NATIVE_TYPE_BYTES;
    case DPI_ORACLE_TYPE_DATE:
    case DPI_ORACLE_TYPE_TIMESTAMP:
        return native == DPI_NATIVE_TYPE_TIMESTAMP;
    default:
        return false;
    }
}

} // namespace

db::Value boundValue(const dpiVar& var, std::uint32_t row) {
    const dpiData& d = var.data[row];
    if (d.isNull)
        return db::Value::null();
    switch (var.nativeType) {
    case DPI_NATIVE_TYPE_INT64:
        return db::Value::fromInt64(d.value.asInt64);
    case DPI_NATIVE_TYPE_DOUBLE:
        return db::Value::fromDouble(d.value.asDouble);
    case DPI_NATIVE_TYPE_TIMESTAMP: {
        const dpiTimestamp& t = d.value.asTimestamp;
        return db::Value::fromDateTime(
            QDateTime(QDate(t.year, t.month, t.day),
                      QTime(t.hour, t.minute, t.second, int(t.fsecond / 1000000))));
    }
    default: {
        const QByteArray& b = var.bytes[row];
        // The server keeps no empty texts: '' is NULL.
        if (b.isEmpty())
            return db::Value::null();
        if (var.oracleType == DPI_ORACLE_TYPE_RAW || var.oracleType == DPI_ORACLE_TYPE_LONG_RAW)
            return db::Value::fromBytes(b);
        return db::Value::fromString(QString::fromUtf8(b));
    }
    }
}

extern "C" {

int dpiConn_newVar(dpiConn* conn, dpiOracleTypeNum oracleTypeNum, dpiNativeTypeNum nativeTypeNum,
                   uint32_t maxArraySize, uint32_t size, int, int isArray, dpiObjectType*,
                   dpiVar** var, dpiData** data) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(conn, rc))
        return rc;
    if (!supported(oracleTypeNum, nativeTypeNum))
        return failWith(QStringLiteral("DPI-1014: conversion between Oracle type %1 and native "
                                       "type %2 is not implemented")
                            .arg(oracleTypeNum)
                            .arg(nativeTypeNum));
    if (maxArraySize == 0 || isArray)
        return failWith(QStringLiteral("DPI-1031: array size cannot be zero"));
    auto v = std::make_unique<dpiVar>();
    v->oracleType = oracleTypeNum;
    v->nativeType = nativeTypeNum;
    v->size = size;
    v->data.assign(maxArraySize, dpiData{});
    for (auto& d : v->data)
        d.isNull = 1;
    v->bytes.resize(maxArraySize);
    *data = v->data.data();
    *var = v.release();
    return DPI_SUCCESS;
}

int dpiVar_release(dpiVar* var) {
    const CallScope call;
    if (--var->refs == 0)
        delete var;
    return DPI_SUCCESS;
}

int dpiVar_setFromBytes(dpiVar* var, uint32_t pos, const char* value, uint32_t valueLength) {
    const CallScope call;
    if (var->nativeType != DPI_NATIVE_TYPE_BYTES)
        return failWith(QStringLiteral("DPI-1014: variable does not hold bytes"));
    if (pos >= var->data.size())
        return failWith(QStringLiteral("DPI-1009: zero-based position %1 is not valid with max "
                                       "array size of %2")
                            .arg(pos)
                            .arg(var->data.size()));
    if (valueLength > var->size)
        return failWith(QStringLiteral("DPI-1019: buffer size of %1 is too small").arg(var->size));
    var->bytes[pos] = QByteArray(value, static_cast<qsizetype>(valueLength));
    dpiData& d = var->data[pos];
    d.isNull = 0;
    d.value.asBytes.ptr = var->bytes[pos].data();
    d.value.asBytes.length = valueLength;
    d.value.asBytes.encoding = "UTF-8";
    return DPI_SUCCESS;
}

} // extern "C"
