#pragma once

#include <QApplication>
#include <QCursor>

namespace ui {

// The wait cursor over the whole application while a scope runs (a query that keeps the
// user waiting); the cursor before it comes back however the scope is left.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace ui
