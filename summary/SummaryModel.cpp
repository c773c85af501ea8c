#include "summary/SummaryModel.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace summary {

void PhFigures::add(const PhFigures& other) {
    halves += other.halves;
    notConforming += other.notConforming;
    readings += other.readings;
    sum += other.sum;
    sumOfSquares += other.sumOfSquares;
    for (const auto& [destination, count] : other.inRange)
        inRange[destination] += count;
}

std::optional<double> PhFigures::shareNotConforming() const {
    if (halves == 0)
        return std::nullopt;
    return double(notConforming) / halves;
}

std::optional<double> PhFigures::shareInRange(int destination) const {
    if (readings == 0)
        return std::nullopt;
    const auto it = inRange.find(destination);
    return double(it == inRange.end() ? 0 : it->second) / readings;
}

std::optional<double> PhFigures::mean() const {
    if (readings == 0)
        return std::nullopt;
    return sum / readings;
}

std::optional<double> PhFigures::standardDeviation() const {
    if (readings == 0)
        return std::nullopt;
    if (readings == 1)
        return 0.0;
    // Readings have two decimals and sit near 6, so the sums stay far inside a double's
    // precision; rounding can still leave a hair below zero for equal readings.
    const double spread = (sumOfSquares - sum * sum / readings) / (readings - 1);
    return std::sqrt(std::max(0.0, spread));
}

PhFigures ChamberSummary::period() const {
    PhFigures total;
    for (const ChamberDay& d : days)
        total.add(d.figures);
    return total;
}

const ChamberDay* ChamberSummary::day(const QDate& date) const {
    const auto it = std::lower_bound(days.begin(), days.end(), date,
                                     [](const ChamberDay& d, const QDate& x) { return d.day < x; });
    return it != days.end() && it->day == date ? &*it : nullptr;
}

std::vector<QDate> LineSummary::slaughterDays() const {
    std::set<QDate> days;
    for (const ChamberSummary& c : chambers)
        for (const ChamberDay& d : c.days)
            days.insert(d.day);
    return {days.begin(), days.end()};
}

PhFigures LineSummary::period() const {
    PhFigures total;
    for (const ChamberSummary& c : chambers)
        total.add(c.period());
    return total;
}

int PeriodSummary::halves() const {
    int total = 0;
    for (const LineSummary& l : lines)
        total += l.period().halves;
    return total;
}

} // namespace summary
