#include "host/ReportEntry.h"

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "session/DatabaseRoutines.h"

#include <memory>

namespace host {

namespace {

LocalClock& localClock() {
    static LocalClock clock;
    return clock;
}

QDateTime agora() {
    return localClock() ? localClock()() : QDateTime::currentDateTime();
}

} // namespace

LocalClock setLocalClock(LocalClock clock) {
    LocalClock previous = std::move(localClock());
    localClock() = std::move(clock);
    return previous;
}

bool relogiosConferem(const QDateTime& servidor, const QDateTime& local) {
    // Both are wall-clock readings of the same place: compared as they read, without
    // time-zone conversion (the server reports its own local time). Taken as local times they
    // would differ by the elapsed time instead, an hour off on the nights the clocks change;
    // as UTC readings no zone rule comes between them.
    constexpr qint64 kTolerancia = 3LL * 60 * 60 * 1000; // 0.125 day
    const QDateTime s(servidor.date(), servidor.time(), Qt::UTC);
    const QDateTime l(local.date(), local.time(), Qt::UTC);
    const qint64 diferenca = l.msecsTo(s);
    return diferenca <= kTolerancia && diferenca >= -kTolerancia;
}

void abrirRelatorioPH(bool modal) {
    // A window needs Qt's application object; the module creates it when the host has none.
    ui::application();
    auto window = std::make_unique<report::TF_RMapaRegistroPHV6>();
    const QDateTime servidor = session::LerDataHoraServidor();
    const QDateTime local = agora();

    if (modal) {
        if (!relogiosConferem(servidor, local)) {
            ui::showWarning(
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
            return;
        }
        window->prepareShow();
        window->exec();
        return;
    }

    window->prepareShow();
    ui::own(std::move(window))->show();
}

} // namespace host
