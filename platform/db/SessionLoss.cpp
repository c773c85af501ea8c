#include "platform/db/SessionLoss.h"

#include <QRegularExpression>

namespace db {

bool endsSession(const QString& message) {
    // ODPI-C: DPI-1010 not connected, DPI-1067 call timeout, DPI-1080 connection closed.
    // Server and network: ORA-00028 session killed, ORA-01012 not logged on, ORA-02396 idle
    // time, ORA-03113/03114/03135 connection lost, ORA-12571 packet writer failure.
    // Package state discarded: ORA-04068, and ORA-04061/04065/06508 on the calls after it.
    // The codes may stand on any line of a stacked message.
    static const QRegularExpression codes(QStringLiteral(
        "\\b(?:DPI-10(?:10|67|80)|ORA-0(?:0028|1012|2396|3113|3114|3135|4061|4065|4068|6508)"
        "|ORA-12571)\\b"));
    return codes.match(message).hasMatch();
}

} // namespace db
