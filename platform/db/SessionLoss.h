#pragma once

#include "platform/db/Error.h"

namespace db {

// The session a statement ran on is gone, or the server dropped what the session set up
// (the company kept in package state): nothing more may be read on it, because what it
// would answer is no longer what the action was set up to ask. Never swallow it where an
// ordinary error is let go (a missing logo): the action must end with it.
class SessionLost : public Error {
public:
    using Error::Error;
};

// Whether an error reported by a driver means the session can no longer be trusted: the
// connection was closed or broken, a call outran its time limit (the call was cut off in
// the middle, what it had staged is unknown), or the server discarded package state.
bool endsSession(const QString& message);

} // namespace db
