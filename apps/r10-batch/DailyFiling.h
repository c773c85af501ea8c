#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace batch {

// The daily filing of every active line's register: for each line of the window's list and
// each slaughter day from `since` on with readings, the register is filed once, as
// R10-<line>-<yyyy-mm-dd>.pdf in the folder, when every chamber opening of the day has
// ended its pH collection; a day still being collected waits until graceHours after the end
// of the day after slaughter, and is then filed as R10-<line>-<yyyy-mm-dd>-incompleto.pdf.
// A day with a file of either name in the folder is filed already and never again: the
// folder is the record.
struct FilingChoices {
    QString folder;
    std::optional<QDate> since; // default: a week before the server's day
    int graceHours = 48;
    bool listOnly = false; // say what is pending and why, write nothing
};

struct FilingResult {
    int filed = 0;      // registers written, the incomplete ones included
    int incomplete = 0; // of those, filed after the grace period
    int waiting = 0;    // days whose collection is not over yet
    int failed = 0;     // days that could not be filed (they stay pending)
};

// Lines for the log: one per register filed (or, with listOnly, per pending day) on
// `journal`, one per failure on `errors`.
using LogLine = std::function<void(const QString&)>;

// Runs the filing on the module's connection (made and connected; a Qt application object
// must exist). Raises BatchError for a folder that cannot be used or a run already going
// on in it; a day that fails is told on `errors` and the others go on.
FilingResult fileCompleteDays(db::Connection& connection, const FilingChoices& choices,
                              const LogLine& journal, const LogLine& errors);

// The run's closing line for the log: what was filed, what waits, what failed.
QString filingSummary(const FilingResult& result);

} // namespace batch
