#pragma once

#include <cstdint>

namespace db {

// One thing the user asked for: a view, a print, a picker's list, an export, a host's call.
// Everything it sends to the server goes over the session it started with; a session lost
// on the way is replaced only when the next action begins (see Connection::session()).
// Marks nest: only the outermost one on a thread begins an action, so the handlers a
// modal window runs inside a view belong to that view.
class UserAction {
public:
    UserAction();
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

    // The action running on this thread, unique in the process; 0 when none is.
    static std::uint64_t current();
};

} // namespace db
