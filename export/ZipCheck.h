#pragma once

#include <QByteArray>
#include <QString>

namespace exporting {

// The first part of a finished workbook (a zip of XML parts) that is not whole: a part that
// does not inflate to its recorded size, or an XML part that stops before its root element
// closes. The library writing the workbook copies each part through scratch files whose
// failed writes it never sees; a part cut short by a full disk is found here. Empty when
// every part is whole; "zip" when the container itself cannot be read.
QString incompleteZipPart(const QByteArray& zip);

} // namespace exporting
