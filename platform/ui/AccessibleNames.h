#pragma once

#include <QString>

class QWidget;

namespace ui {

// A caption as read aloud: without the '&' that marks its shortcut ("&&" stays one '&').
QString plainCaption(const QString& caption);

// Gives every control of the window that has no accessible name one from its caption, so
// screen readers (and tests) find each control by what the user sees: a label names the
// control it is the buddy of; buttons, check boxes, radio buttons and group boxes are named
// by their own caption; a button showing only a picture by its tooltip. A name set before
// stays as it is. Combos with a name are then read by it (ComboAccessibility.h).
void nameControlsFromCaptions(QWidget* window);

} // namespace ui
