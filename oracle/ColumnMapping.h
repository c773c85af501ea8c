#pragma once

// How the server's description of a result column becomes the data-access layer's column
// information, and a fetched cell a value. The connection's field-type rules then apply to
// that information exactly as they apply to the embedded driver's.

#include "platform/db/DataTypes.h"
#include "platform/db/Value.h"

#include <dpi.h>

namespace oracle {

db::ColumnInfo columnInfo(const dpiQueryInfo& info);

// Large objects are fetched whole as bytes instead of through locators: the module reads
// only small ones (the company logo). 0 when the column's own type serves.
dpiOracleTypeNum fetchTypeFor(const dpiQueryInfo& info);

db::Value cellValue(const db::ColumnInfo& column, dpiNativeTypeNum native, const dpiData& data);

} // namespace oracle
