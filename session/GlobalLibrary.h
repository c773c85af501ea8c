#pragma once

namespace session {

class TGlobal_Library;

// The module-wide reference to the session module. The host's load sets it and LibExit
// clears it before freeing the object; every short-lived query binds to its connection.
extern TGlobal_Library* Global_Library;

} // namespace session
