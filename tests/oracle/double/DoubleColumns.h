#pragma once

// How the double describes the embedded server's result columns the way Oracle describes
// a table's or an expression's columns, and hands over their values.

#include "Handles.h"

// The type information Oracle gives for a column the embedded server describes so.
dpiDataTypeInfo describeColumn(const db::ColumnInfo& column);

// The type information Oracle gives for a column declared so: "CHAR(n)", "ROWID",
// "FLOAT(n)", "NUMBER", "NUMBER(p)", "NUMBER(p,s)", "TIMESTAMP WITH TIME ZONE", "NCLOB";
// false for any other declaration.
bool describeDeclared(const QByteArray& declaration, dpiDataTypeInfo& type);

// Whether a column of this type may be defined as that pair (dpiStmt_defineValue).
bool definable(const dpiDataTypeInfo& type, dpiOracleTypeNum oracle, dpiNativeTypeNum native);

// Puts a cell into data as the column's fetch type asks (its own, or the one defined for
// it); false with ODPI-C's or the server's error text in error when the value does not
// convert. A ROWID's text goes into rowid, which data then points to.
bool cellData(const dpiDataTypeInfo& type, dpiOracleTypeNum defined, const db::Value& value,
              dpiNativeTypeNum& native, dpiData& data, QByteArray& storage, dpiRowid& rowid,
              QString& error);
