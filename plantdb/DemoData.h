#pragma once

// A deterministic demo plant: the same options (seed, days, sizes, last day) always give
// the same rows, byte for byte, logos included.

#include <QDate>
#include <QString>
#include <cstdint>

struct sqlite3;

namespace plantdb {

struct DemoOptions {
    std::uint32_t seed = 20241;
    QDate lastDay;           // the last slaughter day; invalid means today
    int days = 3;            // slaughter days up to lastDay (Sundays skipped, lastDay kept)
    int animalsPerDay = 300; // head slaughtered per day on the main plant's line
    int chambers = 8;        // active chilling chambers of the main plant

    // One slaughter day of a big plant: more than 10,000 half carcasses in 14 chambers.
    static DemoOptions bigDay() {
        DemoOptions o;
        o.days = 1;
        o.animalsPerDay = 5200;
        o.chambers = 14;
        return o;
    }
    // A month of the demo plant: the demo's day size on every slaughter day of about a
    // calendar month, for summaries over a period.
    static DemoOptions month() {
        DemoOptions o;
        o.days = 26;
        return o;
    }
    // Throws db::Error when a size is out of range.
    void validate() const;
};

// What a generation produced, for messages and tests.
struct DemoSummary {
    int companies = 0;
    int slaughterRecords = 0;
    int halfCarcasses = 0;
    int openings = 0;
    QDate firstDay, lastDay;
};

// Fills an empty plant database (schema created, no data) with the demo plant, in one
// transaction. grantUser, when not empty, is granted the companies a user of the demo
// may see (all but the branch company, which stays hidden from the production-line list).
DemoSummary generateDemoData(sqlite3* db, const DemoOptions& options,
                             const QString& grantUser = {});

} // namespace plantdb
