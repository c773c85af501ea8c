#pragma once

#include "platform/db/UserAction.h"

#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// Ends the current user action without a message: the guard around every event handler
// swallows it. Throw it where the original called Abort.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The text the default error box shows for an exception: its message, ended by a period
// when it has no closing punctuation of its own.
QString exceptionMessage(const std::exception_ptr& error);

// Shows what an event handler let escape: nothing for Abort, the default error box for
// anything else. Never throws, so it is safe to call right before control goes back to Qt.
void reportException(const std::exception_ptr& error) noexcept;

// Runs one event handler. Exceptions never cross Qt's event loop: whatever the handler
// throws ends here (see reportException). Returns true when the handler completed.
// The outermost handler is one user action: the database statements it sends, those of the
// windows it runs modally included, go over one session (db::UserAction).
template <class F> bool runGuarded(F&& handler) noexcept {
    std::exception_ptr error;
    const db::UserAction action;
    try {
        std::invoke(std::forward<F>(handler));
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the catch block: the box runs a nested event loop.
    reportException(error);
    return false;
}

// Wraps a handler for QObject::connect so that it runs inside the guard. The handler may
// take the signal's arguments or none.
template <class F> auto guarded(F handler) {
    return [handler = std::move(handler)](auto&&... args) mutable {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                std::invoke(handler, std::forward<decltype(args)>(args)...);
            else
                std::invoke(handler);
        });
    };
}

} // namespace ui
