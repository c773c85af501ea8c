#pragma once

#include "summary/SummaryModel.h"
#include "summary/SummaryPeriod.h"

#include <optional>

namespace db {
class Connection;
}

namespace summary {

// What a summary covers: the period, one line or every line of the register's line list,
// and the register's situation filter.
struct SummaryChoices {
    SummaryPeriod period;
    std::optional<double> line; // Id_Linha_Producao; every line when empty
    int situacao = 2;           // 0 Conforme, 1 Não Conforme, 2 Todas
};

// Reads the summary of the choices through the connection: four statements, each one pass
// over the period (or the destinations), whatever its length. Throws what the database
// throws, and ChoiceError for a situation out of range.
PeriodSummary readSummary(db::Connection& connection, const SummaryChoices& choices);

} // namespace summary
