#include "platform/ui/Focus.h"

#include "platform/ui/Guard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <exception>
#include <utility>

namespace ui {
namespace {

// State of a clearActiveControl() call in progress.
struct Clearing {
    QWidget* control = nullptr;
    std::exception_ptr error;
};
Clearing* currentClearing = nullptr;

class ExitFilter : public QObject {
public:
    ExitFilter(QWidget* control, std::function<void()> handler)
        : QObject(control), control_(control), handler_(std::move(handler)),
          entered_(control->hasFocus()) {
        control->installEventFilter(this);
    }

    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_)
            return false;
        if (event->type() == QEvent::FocusIn) {
            entered_ = true;
        } else if (event->type() == QEvent::FocusOut) {
            const bool cleared = currentClearing && currentClearing->control == control_;
            // A control that never had the focus is not left: a focus change that was
            // taken back while in progress can send it a focus-out of its own.
            if ((entered_ || cleared) && leavesControl(*static_cast<QFocusEvent*>(event))) {
                // Copied: the handler may replace itself.
                const std::function<void()> handler = handler_;
                if (runExitHandler(handler))
                    entered_ = false;
            }
        }
        return false;
    }

private:
    QWidget* control_;
    std::function<void()> handler_;
    bool entered_;
};

} // namespace

QChar keyCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    if (mods & Qt::AltModifier)
        return {};
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(ctrl ? 10 : 13);
    case Qt::Key_Backspace:
        return QChar(ctrl ? 127 : 8);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Tab:
        return ctrl ? QChar() : QChar(9);
    default:
        break;
    }
    if (ctrl) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QChar(event.key() - Qt::Key_A + 1);
        return {};
    }
    const QString text = event.text();
    if (text.isEmpty() || !text.front().isPrint())
        return {};
    return text.front();
}

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || replaying_ || !window_ || !handler_)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != window_)
        return false;
    // A key goes to the focused control first (to the window when nothing has the focus);
    // when the control ignores it, it travels on to the parents. Preview it once.
    QWidget* focused = QApplication::focusWidget();
    if (target != (focused ? focused : window_.data()))
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const QChar original = keyCharacter(*keyEvent);
    if (original.isNull())
        return false;
    QChar key = original;
    const bool completed = runGuarded([&] { handler_(window_, key); });
    // A handler that raised has ended this key's processing: the key is lost.
    if (!completed)
        return true;
    if (key == original)
        return false;
    if (!key.isNull()) {
        QKeyEvent replacement(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
        replaying_ = true;
        QCoreApplication::sendEvent(target, &replacement);
        replaying_ = false;
    }
    return true;
}

void focusNextControl(QWidget* window) {
    // The window's own Tab handling walks Qt's focus chain (tab order, focus policies,
    // proxies, wrapping); a Tab sent to the window itself never reaches a control that
    // would type it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &tab);
}

bool leavesControl(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

void setExitHandler(QWidget* control, std::function<void()> handler) {
    for (QObject* child : control->children()) {
        if (auto* existing = dynamic_cast<ExitFilter*>(child)) {
            existing->setHandler(std::move(handler));
            return;
        }
    }
    new ExitFilter(control, std::move(handler)); // owned by the control
}

bool runExitHandler(const std::function<void()>& handler) {
    if (!handler)
        return true;
    if (Clearing* clearing = currentClearing) {
        try {
            handler();
            return true;
        } catch (...) {
            if (!clearing->error)
                clearing->error = std::current_exception();
            return false;
        }
    }
    return runGuarded(handler);
}

void clearActiveControl(QWidget* window) {
    if (!window)
        return;
    QPointer<QWidget> control = window->window()->focusWidget();
    if (!control)
        return;
    Clearing clearing{control, nullptr};
    {
        struct Scope {
            Clearing* outer;
            ~Scope() { currentClearing = outer; }
        } scope{std::exchange(currentClearing, &clearing)};
        const bool hadFocus = control->hasFocus();
        control->clearFocus();
        // An inactive window sends no focus events; its active control is left all the same.
        if (!hadFocus && control) {
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(control, &out);
        }
    }
    if (clearing.error) {
        if (control)
            control->setFocus(Qt::OtherFocusReason);
        std::rethrow_exception(clearing.error);
    }
}

} // namespace ui
