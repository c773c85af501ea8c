/*
 * Gives the outermost mark on each thread a number from a counter shared by all threads; nested
 * marks only change that thread's depth.
 */
#include "platform/db/UserAction.h"

#include <atomic>

namespace db {

namespace {

std::atomic<std::uint64_t> lastAction{0};
thread_local int depth = 0;
thread_local std::uint64_t running = 0;

} // namespace

UserAction::UserAction() {
    // Incrementing before the read makes the first number 1, keeping 0 free for "none".
    if (depth++ == 0)
        running = ++lastAction;
}

UserAction::~UserAction() {
    if (--depth == 0)
        running = 0;
}

std::uint64_t UserAction::current() {
    return running;
}

} // namespace db
