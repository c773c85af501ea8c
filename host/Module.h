#pragma once

#include <QString>
#include <memory>

namespace session {
class TGlobal_Library;
}

namespace host {

// The module-wide objects and their order of coming and going. One instance lives from the
// library's load to its unload; a process that ends without unloading the library leaves
// it, and what it holds, to the system.
class Module {
public:
    static Module& instance();
    // The library is being unloaded: unload() and the instance goes.
    static void unloadInstance();

    // Load: the session module is created (it does not connect) and the short date format
    // becomes "dd/mm/yyyy". Nothing here needs a display or the database.
    void load();
    // LibExit: the search dialog, then the session module; a second call does nothing.
    void exit();
    // Unload: whatever LibExit did not free, and the module's windows.
    void unload();

    session::TGlobal_Library& library(); // throws when LibExit has run

private:
    std::unique_ptr<session::TGlobal_Library> library_;
    bool loaded_ = false;
};

} // namespace host
