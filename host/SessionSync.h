#pragma once

#include "host/ConnectionBlock.h"

namespace db {
class Connection;
}

namespace host {

// Writes the block's settings into the connection's parameters in the host's order
// (Database, User_Name, Password, "DEFAULT COMPANY"). The first assignment that changes a
// parameter closes an open connection, so the next open connects anew and the session
// set-up runs again; a block that changes nothing leaves an open connection untouched.
void applyConnectionBlock(db::Connection& connection, const ConnectionBlock& block);

// SetEmpresa: the session's company becomes codigo (the server checks the user may see it).
void setEmpresa(db::Connection& connection, double codigo);

} // namespace host
