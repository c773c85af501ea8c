#pragma once

#include <QString>

namespace summary {

// The summary's statements, written for the plant's server and sent through the same
// connection (and so the same dialect) as the register's. Each one reads the whole period in
// one pass. Parameters shared by all three:
//   DATA_INICIO, DATA_FIM   dates: the slaughter days of the period, both included
//   ID_LINHA_PRODUCAO       a line's key, or 0 for every line of the register's line list
//   SITUACAO                0 Conforme, 1 Não Conforme, 2 Todas, as in the register
// The half carcasses they count are the register's selection for each line and day: active
// chilling chambers, the situation tested on the slaughter record, each side with its own
// destination rule.

// Per line, chamber and slaughter day: halves, halves not conforming (item result other
// than 'EX'), pH readings, their sum and the sum of their squares. Ordered as the line list
// orders lines, then by chamber and day.
QString dailyFiguresStatement();

// Per line, chamber, slaughter day and legend destination (a destination with a traceability
// classification and pH limits): the readings inside the destination's accepted range (the
// matured limits for a maturation opening, as the legend prints them), and the halves whose
// own destination it is.
QString legendRangesStatement();

// The legend's texts of every destination with a traceability classification: code and
// description, the accepted range and the matured one, formatted as the legend prints them.
// No parameters.
QString legendTextsStatement();

// Per line and pH value: the readings over the whole period.
QString phDistributionStatement();

} // namespace summary
