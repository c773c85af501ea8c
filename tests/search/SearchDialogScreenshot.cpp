// Renders the search dialog as the destination picker shows it and writes a PNG:
//   search_dialog_screenshot <file.png> [sqlite-uri]
// Without a database URI the rows come from the in-test destination table.
#include "FakeServer.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "search/TF_PesquisaGlobal7Report.h"

#include <QApplication>
#include <QCheckBox>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    ui::application();
    auto driver = std::make_shared<searchtest::FakeDriver>();
    const searchtest::FakeTable table = searchtest::destinationTable();
    driver->responder = [&](const QString& sql) { return table.answer(sql); };
    db::Connection connection;
    connection.setDriver(driver);
    connection.open();

    search::TF_PesquisaGlobal7Report dialog;
    dialog.setConnection(&connection);
    dialog.parametrosPesquisa.Sql = QString::fromUtf8(searchtest::destinationSql());
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;

    bool saved = false;
    QTimer::singleShot(0, [&] {
        dialog.findChild<QCheckBox*>(QStringLiteral("chkInativos"))->click();
        QTableView* view = dialog.gridView();
        for (int row : {0, 3}) {
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        }
        const QRect current = view->visualRect(view->model()->index(2, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, current.center());
        saved = dialog.grab().save(QString::fromLocal8Bit(argv[1]));
        dialog.reject();
    });
    dialog.Open();
    return saved ? 0 : 1;
}
