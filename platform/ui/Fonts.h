#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace ui {

// A font given the way the original forms give it: family and character height in pixels
// (the forms were laid out at 96 dots per inch, where 8 pt is 11 pixels and 10 pt 13).
// A Windows family the system lacks falls back to its metric-compatible family, in this font
// alone: the fonts of a host's own windows are not touched.
inline QFont pixelFont(const QString& family, int pixelHeight, bool bold = false) {
    QFont font(family);
    if (family == QLatin1String("MS Sans Serif"))
        font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace ui
