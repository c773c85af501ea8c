#pragma once

#include "summary/SummaryPeriod.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace summary {

// The pH figures of a set of readings, kept as sums so that days add up to a period exactly.
struct PhFigures {
    int halves = 0;        // half carcasses read
    int notConforming = 0; // item result other than 'EX' (none counts as not conforming)
    int readings = 0;      // halves with a pH value
    double sum = 0;
    double sumOfSquares = 0;
    std::map<int, int> inRange; // legend destination id -> readings inside its range

    void add(const PhFigures& other);
    // Shares are of the halves (not conforming) or of the readings (ranges); empty when
    // there is nothing to divide by.
    std::optional<double> shareNotConforming() const;
    std::optional<double> shareInRange(int destination) const;
    std::optional<double> mean() const;
    // The sample standard deviation, as the server's STDDEV gives it: 0 for one reading.
    std::optional<double> standardDeviation() const;
};

struct ChamberDay {
    QDate day;
    PhFigures figures;
};

struct ChamberSummary {
    double id = 0;
    QString description;          // number " - " description, as the register heads a chamber
    std::vector<ChamberDay> days; // days with readings, in order
    PhFigures period() const;
    const ChamberDay* day(const QDate& date) const;
};

// A destination of the legend: its accepted pH ranges as the legend prints them.
struct LegendRange {
    int destination = 0;
    QString code;         // SIGLA
    QString description;  // code " - " description
    QString range;        // "pH Aceito"
    QString maturedRange; // "pH Aceito Maturacao"
};

struct LineSummary {
    double id = 0;
    QString description;
    std::vector<LegendRange> legend;          // destinations of the line's half carcasses
    std::vector<ChamberSummary> chambers;     // chambers with readings, by description
    std::map<int, int> phHistogram;           // pH in hundredths -> readings over the period
    std::vector<QDate> slaughterDays() const; // days with readings in any chamber
    PhFigures period() const;
};

struct PeriodSummary {
    SummaryPeriod period;
    int situacao = 2;
    std::vector<LineSummary> lines; // in the order of the register's line list
    int halves() const;
};

} // namespace summary
