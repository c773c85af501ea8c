#pragma once

// Binding the module's named parameters to a prepared statement. Each bind name the server
// found in the text is bound once (the server's names compare without regard to case with
// the parameters'); a name without a parameter is left for the server to refuse. One
// variable per name carries every row of an array execution, so all rows share its type.

#include "platform/db/Driver.h"

#include <dpi.h>
#include <vector>

namespace oracle {

class BoundVariables {
public:
    BoundVariables() = default;
    ~BoundVariables();
    BoundVariables(const BoundVariables&) = delete;
    BoundVariables& operator=(const BoundVariables&) = delete;

    // Throws db::Error with the server's text when a call fails.
    void bind(dpiContext* context, dpiConn* conn, dpiStmt* stmt,
              const std::vector<const db::BoundParams*>& rows);

private:
    std::vector<dpiVar*> vars_;
};

} // namespace oracle
