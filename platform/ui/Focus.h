#pragma once

#include <QChar>
#include <QObject>
#include <QPointer>
#include <functional>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace ui {

// The character a key press types, the way the desktop platform the module comes from
// reports it: Enter is 13 (Ctrl+Enter 10), Backspace 8, Esc 27, Ctrl+letter the control
// codes 1 to 26 (Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24), printable keys their text. Null for
// keys that type nothing (arrows, Delete, function keys, Alt combinations).
QChar keyCharacter(const QKeyEvent& event);

// Lets a window see every key that its focused control is about to receive, before the
// control does. The handler gets the typed character (see keyCharacter) by reference:
// setting it to null swallows the key, so the control never sees it; another character
// is typed into the control instead of the original. Keys that type nothing pass by.
// The preview is a child of the window and watches the application's key events.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QObject* sender, QChar& key)>;
    KeyPreview(QWidget* window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    Handler handler_;
    bool replaying_ = false;
};

// Moves the focus to the next control of the window in tab order, wrapping after the last
// one, exactly as the Tab key does.
void focusNextControl(QWidget* window);

// True when a focus-out means the control was left for another control (or cleared), and
// false when only the window lost its activation or a popup menu opened: the control is
// still the window's active control then, and no exit handler runs.
bool leavesControl(const QFocusEvent& event);

// Exit handlers (focus-out handlers that may raise). The handler runs when the control is
// left for another control of its window, or when clearActiveControl() takes the focus
// away. Installed once per control; a second call replaces the handler.
void setExitHandler(QWidget* control, std::function<void()> handler);

// Runs an exit handler. Inside clearActiveControl() its failure is handed to that call,
// which rethrows it; otherwise the guard shows it. Returns true when the handler completed.
// Controls that leave the focus by their own logic call this for their exit event.
bool runExitHandler(const std::function<void()>& handler);

// The original's "ActiveControl := nil": the window's focused control loses the focus and
// its exit handler runs now. When that handler raises, the focus goes back to the control
// and the exception leaves this call (so the action that cleared the focus stops and the
// guard around it shows the message). Does nothing when no control has the focus.
void clearActiveControl(QWidget* window);

} // namespace ui
