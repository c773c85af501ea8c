#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace db {

// The type a driver reports for a result column (the server's type as the client library
// describes it). Names follow the original data-access layer's dt* codes.
enum class SourceType {
    Unknown,
    AnsiString, // VARCHAR2, CHAR
    WideString, // NVARCHAR2
    Memo,       // CLOB
    Blob,       // BLOB, LONG RAW
    FmtBCD,     // NUMBER with a scale, or without precision
    BCD,        // NUMBER(p) with p up to 18 and no scale
    Double,     // BINARY_DOUBLE
    SByte,
    Int16,
    Int32,
    Int64,
    Boolean,
    Date,
    DateTime,      // DATE
    DateTimeStamp, // TIMESTAMP
};

// The type a field gets in a data set after the connection's mapping rules.
using FieldType = SourceType;

QString sourceTypeName(SourceType t);

// What a driver knows of a result column.
struct ColumnInfo {
    QString name;
    SourceType sourceType = SourceType::Unknown;
    int precision = 0;
    int scale = 0;
    int size = 0; // characters for text columns
};

// One row of the connection's own data-type mapping: a source type with optional
// precision and scale ranges (inclusive), and the field type it becomes.
struct MapRule {
    SourceType source = SourceType::Unknown;
    std::optional<int> precMin, precMax, scaleMin, scaleMax;
    FieldType target = SourceType::Unknown;

    bool matches(const ColumnInfo& c) const;
};

// The first rule that matches gives the field type; a column no rule matches keeps the
// driver's type.
FieldType mapFieldType(const std::vector<MapRule>& rules, const ColumnInfo& column);

} // namespace db
