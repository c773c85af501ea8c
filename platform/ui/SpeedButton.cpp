#include "platform/ui/SpeedButton.h"

#include "platform/ui/Guard.h"

namespace ui {

SpeedButton::SpeedButton(QWidget* parent, const QString& name) : QToolButton(parent) {
    setObjectName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QAbstractButton::clicked, this, &SpeedButton::dispatchClick);
}

void SpeedButton::dispatchClick() {
    // A window finishes its set-up when it is polished, after every constructor has run;
    // make sure that happened even when a button is clicked before the window was shown.
    if (QWidget* w = window())
        w->ensurePolished();
    // Copied: the handler may rebind the button while it runs.
    const ClickHandler handler = onClick_;
    if (handler)
        runGuarded([&] { handler(this); });
}

} // namespace ui
