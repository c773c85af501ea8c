#pragma once

#include "Handles.h"

// The value a bound variable carries in a row, as the embedded server receives it.
db::Value boundValue(const dpiVar& var, std::uint32_t row);
