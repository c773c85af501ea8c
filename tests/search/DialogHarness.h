#pragma once

#include "search/TF_PesquisaGlobal7Report.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace searchtest {

using search::TF_PesquisaGlobal7Report;

// Calls Open and runs `interact` once the dialog is on screen and active. A dialog that
// interact leaves open is a test failure (and is cancelled so the test cannot hang).
inline std::optional<QStringList> openWith(TF_PesquisaGlobal7Report& dialog,
                                           const std::function<void()>& interact,
                                           bool* shown = nullptr) {
    bool ran = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (ran || !dialog.isVisible())
            return;
        ran = true;
        timer.stop();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        interact();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog is still open after the interaction";
            dialog.reject();
        }
    });
    timer.start();
    auto result = dialog.Open();
    if (shown)
        *shown = ran;
    return result;
}

template <class T> T* child(const TF_PesquisaGlobal7Report& dialog, const char* name) {
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The grid's rows as shown: the text of one column, top to bottom.
inline QStringList shownColumn(const TF_PesquisaGlobal7Report& dialog, int column) {
    QStringList out;
    const QAbstractItemModel* model = dialog.gridView()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, column).data().toString();
    return out;
}

inline void clickCell(const TF_PesquisaGlobal7Report& dialog, int displayRow, int column,
                      bool dbl = false) {
    QTableView* view = dialog.gridView();
    const QRect rect = view->visualRect(view->model()->index(displayRow, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    if (dbl) {
        // As a real double click: press and release, then the double click and its release.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
}

inline void clickHeader(const TF_PesquisaGlobal7Report& dialog, int column) {
    QHeaderView* header = dialog.gridView()->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

} // namespace searchtest
