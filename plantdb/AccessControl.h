#pragma once

#include "plantdb/PlantSession.h"

#include <QString>

struct sqlite3;

namespace plantdb {

// The rights of the application's database user, enforced with SQLite's authorizer on
// every statement the module sends:
// - the server tables (ZERIM*) are visible only after the role ZERIM_USER (or whichever
//   role the session enabled) is set: before, they do not exist for the session
//   (ORA-00942), as on the server where the role carries the grants;
// - the role reads every server table and inserts into, updates and deletes from
//   ZERIM.CLAUSULA_IN only; any other change is refused (ORA-01031);
// - the account tables are never visible; no DDL, PRAGMA or ATTACH.
// The server packages' own statements run inside an Internal scope, with full rights, as
// definer-rights packages do.
class AccessControl {
public:
    AccessControl(sqlite3* db, const PlantSession& session);
    ~AccessControl();
    AccessControl(const AccessControl&) = delete;
    AccessControl& operator=(const AccessControl&) = delete;

    class Internal {
    public:
        explicit Internal(AccessControl& ac) : ac_(ac) { ++ac_.internalDepth_; }
        ~Internal() { --ac_.internalDepth_; }
        Internal(const Internal&) = delete;
        Internal& operator=(const Internal&) = delete;

    private:
        AccessControl& ac_;
    };

    // The message for the last refusal (empty when none), cleared by the call.
    QString takeDenial();

private:
    static int authorize(void* self, int action, const char* a, const char* b, const char* db,
                         const char* trigger);
    int decide(int action, const char* a);
    int deny(const QString& message);

    sqlite3* db_;
    const PlantSession& session_;
    int internalDepth_ = 0;
    QString denial_;
};

} // namespace plantdb
