#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>

namespace summary {

// A choice the summary refuses before it touches the database, with the message for the user.
class ChoiceError : public std::invalid_argument {
public:
    explicit ChoiceError(const QString& message) : std::invalid_argument(message.toStdString()) {}
};

// The slaughter days a summary covers, both ends included.
struct SummaryPeriod {
    QDate from;
    QDate to;

    int days() const { return static_cast<int>(from.daysTo(to)) + 1; }
};

// The period from its two ends; throws ChoiceError when an end is not a date or the first
// comes after the last.
SummaryPeriod checkedPeriod(const QDate& from, const QDate& to);

} // namespace summary
