#include "platform/reporting/db/DataSetPipeline.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/reporting/Error.h"

namespace rpt {

void DataSetPipeline::first() {
    if (dataSet_.active())
        dataSet_.first();
}

void DataSetPipeline::next() {
    if (dataSet_.active())
        dataSet_.next();
}

bool DataSetPipeline::eof() const {
    return !dataSet_.active() || dataSet_.eof();
}

int DataSetPipeline::column(const QString& fieldName) const {
    // The data set may be closed and opened on another statement between two reads, so a
    // remembered column is checked against the field list before it is used.
    if (const auto it = columns_.constFind(fieldName); it != columns_.cend()) {
        const auto& defs = dataSet_.fieldDefs();
        if (*it < static_cast<int>(defs.size()) &&
            defs[*it].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return *it;
    }
    const int index = dataSet_.fieldIndex(fieldName);
    if (index < 0) {
        if (!dataSet_.active())
            return -1;
        throw Error(QStringLiteral("Field '%1' not found").arg(fieldName));
    }
    columns_.insert(fieldName, index);
    return index;
}

bool DataSetPipeline::hasField(const QString& fieldName) const {
    return dataSet_.fieldIndex(fieldName) >= 0;
}

QVariant DataSetPipeline::value(const QString& fieldName) const {
    const int c = column(fieldName);
    if (c < 0 || dataSet_.isEmpty())
        return {};
    return toVariant(dataSet_.currentValue(c));
}

std::optional<QVariant> DataSetPipeline::lookAhead(const QString& fieldName) const {
    const int c = column(fieldName);
    if (c < 0 || dataSet_.isEmpty() || dataSet_.eof())
        return std::nullopt;
    const int nextRow = dataSet_.recNo(); // recNo is 1-based: the next row's 0-based index
    if (nextRow >= dataSet_.recordCount())
        return std::nullopt;
    return toVariant(dataSet_.valueAt(nextRow, c));
}

QVariant DataSetPipeline::toVariant(const db::Value& value) {
    using db::VarType;
    if (value.isNull())
        return {};
    switch (value.type()) {
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return value.toDouble();
    case VarType::Int8:
    case VarType::Int16:
    case VarType::Int32:
    case VarType::Int64:
    case VarType::Byte:
    case VarType::UInt16:
    case VarType::UInt32:
    case VarType::UInt64:
        return QVariant::fromValue<qlonglong>(value.toInt64());
    case VarType::Boolean:
        return value.toBool();
    case VarType::DateTime:
        return value.toDateTime();
    case VarType::Bytes:
        return value.toBytes();
    default:
        return value.toString();
    }
}

} // namespace rpt
