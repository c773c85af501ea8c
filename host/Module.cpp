#include "host/Module.h"

#include "export/SpreadsheetOutput.h"
#include "platform/db/Error.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/Application.h"
#include "report/LayoutOutput.h"
#include "search/PesquisaGlobal.h"
#include "session/Drivers.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

#include <memory>
#include <utility>

namespace host {

namespace {

// Held by a plain pointer, never by a static object: static objects are destroyed by the C
// library's exit handlers, after Qt's own globals may already be gone.
Module* current = nullptr;

} // namespace

Module& Module::instance() {
    if (!current)
        current = std::make_unique<Module>().release();
    return *current;
}

void Module::unloadInstance() {
    if (!current)
        return;
    current->unload(); // windows freed here may still reach the module
    const std::unique_ptr<Module> unloaded(std::exchange(current, nullptr));
}

void Module::load() {
    if (loaded_)
        return;
    loaded_ = true;
    session::registerDrivers();
    // The preview's save to file also writes the selection as a spreadsheet.
    report::registerLayoutOutput(exporting::spreadsheetExports);
    // The search dialog is a window and Qt needs its application object (and on X11 a
    // display) for that, so it is created when a picker first needs it, not here.
    library_ = std::make_unique<session::TGlobal_Library>();
    session::Global_Library = library_.get();
    auto& formats = db::FormatSettings::instance();
    formats.resetFromLocale();
    formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

void Module::exit() {
    search::freeSearchDialog();
    // The reference is cleared before the object goes, so nothing reaches a dying session.
    session::Global_Library = nullptr;
    library_.reset();
}

void Module::unload() {
    exit();
    // Report windows left open and the module's own application object go with the
    // library; a host's application object is left alone.
    ui::releaseApplication();
}

session::TGlobal_Library& Module::library() {
    if (!library_)
        throw db::Error(QStringLiteral("O módulo já foi finalizado (LibExit)."));
    return *library_;
}

} // namespace host
