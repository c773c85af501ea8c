#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace r10host {

// Whether a failure should be shown in a message box as well as on standard error: the
// program runs in a desktop session (an X11 or Wayland display) on a Qt platform that draws
// there. Started from a desktop launcher, nobody reads the standard error; under an
// offscreen or minimal platform, or with no display at all, nobody could answer a box.
bool failureBoxWanted(const QProcessEnvironment& environment);

// The one-line message as a box shows it: what failed, what to check and the server's own
// text each in a paragraph of its own.
QString boxText(const QString& message);

// Shows the message in an error box and returns when the user closed it. Creates Qt's
// application object for the box when the program has none yet.
void showFailureBox(const QString& message);

} // namespace r10host
