#pragma once

#include <QByteArrayView>
#include <QString>

namespace host {

// Text in the Windows ANSI code page of the original hosts (windows-1252). It is Latin-1
// but for 0x80-0x9F, which hold the euro sign, typographic quotes, dashes and a few
// letters; the five bytes the code page leaves unassigned become the control characters of
// the same number, as Windows converts them.
QString fromWindows1252(QByteArrayView bytes);

} // namespace host
