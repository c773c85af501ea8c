#include "host/Module.h"

#include "platform/db/Error.h"
#include "platform/db/FormatSettings.h"
#include "session/Drivers.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

namespace host {

Module& Module::instance() {
    static Module module;
    return module;
}

void Module::load() {
    if (loaded_) return;
    loaded_ = true;
    session::registerDrivers();
    // The search dialog is a window and Qt needs its application object (and on X11 a
    // display) for that, so it is created when a picker first needs it, not here.
    library_ = std::make_unique<session::TGlobal_Library>();
    session::Global_Library = library_.get();
    auto& formats = db::FormatSettings::instance();
    formats.resetFromLocale();
    formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

void Module::exit() {
    // The reference is cleared before the object goes, so nothing reaches a dying session.
    session::Global_Library = nullptr;
    library_.reset();
}

void Module::unload() {
    if (windowCloser_) windowCloser_();
    windowCloser_ = nullptr;
    exit();
}

session::TGlobal_Library& Module::library() {
    if (!library_)
        throw db::Error(QStringLiteral("O módulo já foi finalizado (LibExit)."));
    return *library_;
}

} // namespace host
