#pragma once

// How the double describes the embedded server's result columns the way Oracle describes
// a table's or an expression's columns, and hands over their values.

#include "Handles.h"

// The type information Oracle gives for a column the embedded server describes so.
dpiDataTypeInfo describeColumn(const db::ColumnInfo& column);

// Puts a cell into data as the column's fetch type asks; false with the server's error
// text in error when the value does not convert.
bool cellData(const dpiDataTypeInfo& type, dpiOracleTypeNum defined, const db::Value& value,
              dpiNativeTypeNum& native, dpiData& data, QByteArray& storage, QString& error);
