#pragma once

#include <QDate>
#include <QDateTime>
#include <vector>

namespace db {
class Connection;
}

namespace batch {

// One production line's slaughter day as the daily filing sees it: its chamber openings in
// active chilling chambers (the register's selection), how many of them have finished their
// pH collection by the server's clock, and the readings taken in them.
struct SlaughterDay {
    QDate day;
    int openings = 0;
    int collected = 0; // openings whose DATA_FIM_COLETA is set and already past
    int readings = 0;

    bool complete() const { return openings > 0 && collected == openings; }
};

// The slaughter days of a line from first to last (both included) that have at least one
// reading, oldest first. now is the server's clock: a collection end still ahead of it is
// not an end yet. Database errors reach the caller.
std::vector<SlaughterDay> readSlaughterDays(db::Connection& connection, double line, QDate first,
                                            QDate last, const QDateTime& now);

} // namespace batch
