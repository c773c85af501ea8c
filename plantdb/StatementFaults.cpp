#include "plantdb/StatementFaults.h"

#include "platform/db/Error.h"

#include <QString>
#include <atomic>

namespace plantdb {

namespace {

std::atomic<int> statementsToFailure{0};

} // namespace

namespace testing {

void failStatementAt(int n) {
    statementsToFailure.store(n > 0 ? n : 0);
}
int statementsBeforeFailure() {
    return statementsToFailure.load();
}

} // namespace testing

void checkInjectedStatementFault() {
    int left = statementsToFailure.load();
    while (left > 0) {
        if (statementsToFailure.compare_exchange_weak(left, left - 1)) {
            if (left == 1)
                throw db::Error(QStringLiteral("ORA-03113: end-of-file on communication channel"));
            return;
        }
    }
}

} // namespace plantdb
