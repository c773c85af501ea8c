#pragma once

#include <QDateTime>
#include <functional>

namespace host {

// The computer's clock as the report entry point reads it. Tests replace it; the previous
// clock is returned. An empty function restores the system clock.
using LocalClock = std::function<QDateTime()>;
LocalClock setLocalClock(LocalClock clock);

// Whether the server's and the computer's clocks agree well enough for the report: at
// most 0.125 day (3 hours) apart either way, the bounds themselves accepted.
bool relogiosConferem(const QDateTime& servidor, const QDateTime& local);

// The body of Ex_F_RMapaRegistroPHV6: a new report window on the module's session, shown
// modally (after the clock check; the window is freed before returning) or not (the window
// then belongs to the module's application object until the module is unloaded). Errors
// reach the caller; a window that could not be shown is freed.
void abrirRelatorioPH(bool modal);

} // namespace host
