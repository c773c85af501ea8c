#pragma once

#include <QElapsedTimer>

namespace ui {

// Lets the event loop of the user-interface thread run from inside a long piece of work on
// that same thread, at most once every interval: the work calls it often, and the windows
// keep painting and answering the keyboard and mouse while it goes on. What the loop runs
// may re-enter the caller's code, so the caller decides what its windows may do meanwhile.
class EventPacer {
public:
    // Milliseconds of work between two turns of the loop; 0 turns it at every call.
    explicit EventPacer(int intervalMs = kDefaultIntervalMs);

    // Runs the pending events when the interval has passed since the last turn.
    void operator()();
    // Runs them now, whatever the time.
    void turn();

    int interval() const { return interval_; }
    void setInterval(int ms) { interval_ = ms < 0 ? 0 : ms; }

    // Short enough to feel immediate, long enough that the turns cost little of the work.
    static constexpr int kDefaultIntervalMs = 15;

private:
    QElapsedTimer sinceTurn_;
    int interval_;
};

} // namespace ui
