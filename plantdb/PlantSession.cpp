#include "plantdb/PlantSession.h"

namespace plantdb {

QDateTime ServerClock::now() const {
    QDateTime t = fixed ? *fixed : QDateTime::currentDateTime().addSecs(offsetSeconds);
    // The server's DATE has no fractions of a second.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

} // namespace plantdb
