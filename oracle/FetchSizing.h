#pragma once

// How many rows a query asks for, learned per statement text from what it returned before
// on this session. The rows that come back with an execution (OCI's prefetch) cost no trip
// of their own, and a server that sends fewer rows than asked for says in the same reply
// that no more remain. So a query whose prefetch exceeds its rows is one round trip in all;
// one whose rows fill the prefetch exactly pays another trip just to learn the end, and
// every further fetch array is one more. The module runs the same statements again and
// again (each chamber's readings, each view of a day), so the last count of a text, with
// room for the next chamber to be larger, predicts the next one well. A text not yet run
// on the session has no count of its own; where the caller knows about how many rows to
// expect (the day's halves, a chamber's halves), that count stands in for it.

#include "platform/db/Driver.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

namespace oracle {

class FetchSizing {
public:
    // `firstPrefetch`: rows asked for with a text never seen; `ceiling`: the most ever asked
    // for with an execution (the client holds them all in memory at once).
    FetchSizing(std::uint32_t firstPrefetch, std::uint32_t ceiling)
        : firstPrefetch_(firstPrefetch), ceiling_(ceiling) {}

    // Rows to ask for with the next execution of this text; `rowsExpected` is the caller's
    // count (0: none), used when it is more than the text returned last time.
    std::uint32_t prefetchFor(const QString& sql, std::uint64_t rowsExpected = 0) const;
    // Wraps the cursor of one execution of this text: when it is read to its end, its row
    // count is what the next execution of the text is sized from.
    std::unique_ptr<db::Cursor> counted(const QString& sql, std::unique_ptr<db::Cursor> cursor);

private:
    std::uint32_t firstPrefetch_;
    std::uint32_t ceiling_;
    // Shared with the cursors, which may outlive the connection.
    std::shared_ptr<QHash<QString, std::uint64_t>> returned_ =
        std::make_shared<QHash<QString, std::uint64_t>>();
};

} // namespace oracle
