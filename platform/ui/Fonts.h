#pragma once

#include <QFont>
#include <QString>

namespace ui {

// A font given the way the original forms give it: family and character height in pixels
// (the forms were laid out at 96 dots per inch, where 8 pt is 11 pixels and 10 pt 13).
// Windows families resolve through the substitutes the application object installs.
inline QFont pixelFont(const QString& family, int pixelHeight, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace ui
