#pragma once

// The big demo day the end-to-end benchmarks run on: made once per benchmark run, and the
// environment that hands its accounts' passwords to the child processes that take turns.

#include <QProcessEnvironment>
#include <QString>

namespace bench {

struct BigDay {
    QString uri;             // the database's "SERVER NAME"
    QProcessEnvironment env; // R10_BENCH_USER_PASSWORD, R10_ROLE_NAME, R10_ROLE_PASSWORD set
};

// Creates <folder>/big.db holding a day of `halves` half carcasses (dated today) in
// `chambers` chambers and prints how long that took.
BigDay makeBigDay(const QString& folder, int halves, int chambers);

} // namespace bench
