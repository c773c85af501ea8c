#pragma once

// How the server's description of a result column becomes the data-access layer's column
// information, and a fetched cell a value. The connection's field-type rules then apply to
// that information exactly as they apply to the embedded driver's.

#include "platform/db/DataTypes.h"
#include "platform/db/Value.h"

#include <dpi.h>

namespace oracle {

db::ColumnInfo columnInfo(const dpiQueryInfo& info);

// The type a column is defined as (always fetched as bytes), 0 when its own type serves.
// Large objects are fetched whole instead of through locators (the module reads only small
// ones, the company logo), national ones in their own character set form; ROWIDs as their
// text; NUMBERs whose digits a double would lose as ODPI-C's exact text.
dpiOracleTypeNum fetchTypeFor(const dpiQueryInfo& info);

// zoned: the cell is a TIMESTAMP WITH TIME ZONE, shown in the session's time zone.
db::Value cellValue(const db::ColumnInfo& column, dpiNativeTypeNum native, const dpiData& data,
                    bool zoned = false);

} // namespace oracle
