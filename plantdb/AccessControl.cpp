#include "plantdb/AccessControl.h"

#include <sqlite3.h>

namespace plantdb {

namespace {

const QString kNoTable = QStringLiteral("ORA-00942: table or view does not exist");
const QString kNoPrivilege = QStringLiteral("ORA-01031: insufficient privileges");

bool isServerTable(const QString& table) {
    return table.contains(QLatin1String("__"));
}

bool isStagingTable(const QString& table) {
    return table.compare(QLatin1String("ZERIM__CLAUSULA_IN"), Qt::CaseInsensitive) == 0;
}

} // namespace

AccessControl::AccessControl(sqlite3* db, const PlantSession& session)
    : db_(db), session_(session) {
    sqlite3_set_authorizer(db_, &AccessControl::authorize, this);
}

AccessControl::~AccessControl() {
    sqlite3_set_authorizer(db_, nullptr, nullptr);
}

QString AccessControl::takeDenial() {
    QString d;
    d.swap(denial_);
    return d;
}

int AccessControl::authorize(void* self, int action, const char* a, const char* /*b*/,
                             const char* /*db*/, const char* /*trigger*/) {
    return static_cast<AccessControl*>(self)->decide(action, a);
}

int AccessControl::deny(const QString& message) {
    if (denial_.isEmpty())
        denial_ = message;
    return SQLITE_DENY;
}

int AccessControl::decide(int action, const char* a) {
    if (internalDepth_ > 0)
        return SQLITE_OK;
    const QString object = a ? QString::fromUtf8(a) : QString();
    const bool roleSet = !session_.enabledRole.isEmpty();
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_READ:
        if (object.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) == 0)
            return SQLITE_OK;
        if (isServerTable(object) && roleSet)
            return SQLITE_OK;
        return deny(kNoTable);
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (!roleSet || !isServerTable(object))
            return deny(kNoTable);
        if (isStagingTable(object))
            return SQLITE_OK;
        return deny(kNoPrivilege);
    default:
        // DDL, PRAGMA, ATTACH, ANALYZE, virtual tables: not the application user's business.
        return deny(kNoPrivilege);
    }
}

} // namespace plantdb
