#include "platform/ui/EventPacer.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ui {

EventPacer::EventPacer(int intervalMs) : interval_(intervalMs < 0 ? 0 : intervalMs) {
    sinceTurn_.start();
}

void EventPacer::operator()() {
    if (sinceTurn_.elapsed() >= interval_)
        turn();
}

void EventPacer::turn() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceTurn_.restart();
}

} // namespace ui
