#include "platform/ui/Application.h"

#include "platform/ui/ComboAccessibility.h"
#include "platform/ui/Translations.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ui {
namespace {

struct State {
    // Qt keeps references to the argument count and vector for the application's life.
    int argc = 1;
    char name[6] = "r10ph";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> ownApplication;
    std::vector<QPointer<QObject>> owned;
    QString title;
    bool titleSet = false;

    void release() {
        while (!owned.empty()) {
            QPointer<QObject> last = owned.back();
            owned.pop_back();
            std::unique_ptr<QObject> doomed(last.data());
        }
        ownApplication.reset();
    }
};

// Never destroyed on its own: Qt's application object cannot be torn down from the exit
// handlers (Qt's own globals may already be gone by then). Unloading releases it through
// releaseApplication(); at process exit the system reclaims it.
State* currentState = nullptr;

State& state() {
    if (!currentState)
        currentState = std::make_unique<State>().release();
    return *currentState;
}

bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

QApplication& application() {
    // A host's application object is the host's: its translators, fonts and settings stay
    // as the host set them (the module's forms name their fonts themselves, see Fonts.h).
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *running;
    if (QCoreApplication::instance())
        throw std::runtime_error("O programa hospedeiro não tem interface gráfica: não é "
                                 "possível abrir janelas");
    if (!displayAvailable())
        throw std::runtime_error("Nenhuma tela disponível para abrir janelas (defina DISPLAY "
                                 "ou QT_QPA_PLATFORM)");
    State& s = state();
    // This is where the module's own application object comes to life: on the first
    // window or message box, never at load.
    s.ownApplication = std::make_unique<QApplication>(s.argc, s.argv);
    // Ours alone: Qt's own texts (standard buttons, the file chooser) in the module's
    // language.
    installQtTranslations(*s.ownApplication);
    return *s.ownApplication;
}

bool hasApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

QString applicationTitle() {
    const State& s = state();
    if (s.titleSet)
        return s.title;
    return hasApplication() ? QGuiApplication::applicationDisplayName() : QString();
}

void setApplicationTitle(const QString& title) {
    State& s = state();
    s.title = title;
    s.titleSet = true;
}

void keepObject(QObject* object) {
    if (object)
        state().owned.emplace_back(object);
}

void destroyOwned(QObject* object) {
    auto& owned = state().owned;
    const auto it = std::find(owned.begin(), owned.end(), object);
    if (it == owned.end() || it->isNull())
        return;
    owned.erase(it);
    std::unique_ptr<QObject> doomed(object);
}

void releaseApplication() {
    // Nothing to free when no window was ever needed; the state goes with what it held, so
    // an unloaded module leaves nothing behind.
    std::unique_ptr<State> released(std::exchange(currentState, nullptr));
    if (released)
        released->release();
    releaseComboAccessibility();
}

} // namespace ui
