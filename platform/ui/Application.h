#pragma once

#include <QString>
#include <memory>
#include <type_traits>

class QApplication;
class QObject;

namespace ui {

// The module's application object.
//
// Loading the module needs no display: nothing here runs at load. Qt's application object
// is created by application(), the first time something needs a window (a form, a message
// box); when the host already runs a QApplication, that one is used as the host set it up
// (no translator, font or setting of the module is put on it) and never destroyed by the
// module. An application object the module creates gets Qt's catalogue of the module's
// language (Translations.h). Without a display and without a chosen Qt platform,
// application() throws instead of letting Qt end the host process.
QApplication& application();
bool hasApplication();

// Caption of message boxes. Until one is set it is the application's display name.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// Module-wide objects and windows belong to the application object: it keeps what it is
// given until destroyOwned() frees it early or releaseApplication() frees everything it
// still holds. An object deleted by other means is simply forgotten.
void keepObject(QObject* object);
template <class T> T* own(std::unique_ptr<T> object) {
    static_assert(std::is_base_of_v<QObject, T>);
    keepObject(object.get());
    return object.release();
}
void destroyOwned(QObject* object);

// Unloading: frees every object still owned (newest first), then the application object
// if the module created it. Safe to call more than once; application() may create a new
// one afterwards. Nothing is freed implicitly: call this while Qt is still intact (when
// the module is unloaded, not from the process's exit handlers, which may already have
// torn down Qt's own globals).
void releaseApplication();

} // namespace ui
