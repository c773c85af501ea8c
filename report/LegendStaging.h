#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace report {

class RelatorioDataSets;
struct ReportFilters;

// Stages one legend row: the key, a text in CARACTER and a number in NUMERO.
void InserirClausulaIn(db::Connection& connection, int chave, const QString& habilitacao,
                       double qtde);

// Rebuilds the legend keys from the anomaly source: key 5 gets one row per half carcass with
// its destination code, key 6 one row per reason code occurrence. Both keys' rows go to the
// server as one array execution, and not at all when the session already holds exactly
// those rows from the previous call. A refused key 6 row is skipped; anything else stops
// the step and reaches the caller (a refused key 5 row once the other rows are written).
void PrepararLegendas(db::Connection& connection, RelatorioDataSets& dataSets,
                      const ReportFilters& filters);

} // namespace report
