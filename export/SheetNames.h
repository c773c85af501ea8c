#pragma once

#include <QSet>
#include <QString>

namespace exporting {

// Turns wanted sheet names into names a spreadsheet accepts: at most 31 characters, none of
// []:*?/\, no apostrophe at either end, not blank, not the reserved "History", and unique
// without regard to case (a repeat gets " (2)", " (3)", ... within the 31 characters).
class SheetNames {
public:
    QString add(const QString& wanted);

    static constexpr int kMaxLength = 31;

private:
    QSet<QString> taken_; // case-folded
};

} // namespace exporting
