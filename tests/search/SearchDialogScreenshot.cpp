// Renders the search dialog as the destination picker shows it and writes a PNG:
//   search_dialog_screenshot <file.png>
// Built with the embedded plant database, the rows come from a demo plant through the
// report's destination picker statement; otherwise from the in-test destination table.
#include "FakeServer.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "search/TF_PesquisaGlobal7Report.h"

#ifdef R10_SCREENSHOT_PLANTDB
#include "plantdb/PlantDatabase.h"
#include "plantdb/PlantDbDriver.h"
#include "report/PickerStatements.h"
#include "session/TGlobal_Library.h"

#include <QTemporaryDir>
#endif

#include <QApplication>
#include <QCheckBox>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    ui::application();
    search::TF_PesquisaGlobal7Report dialog;

#ifdef R10_SCREENSHOT_PLANTDB
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.db"));
    plantdb::DemoOptions demo;
    demo.days = 1;
    demo.animalsPerDay = 40;
    const plantdb::DemoDatabase plant = plantdb::createDemoDatabase(path, demo);
    session::SessionSettings settings;
    settings.roleName = plant.roleName;
    settings.rolePassword = plant.rolePassword;
    session::TGlobal_Library library(settings);
    auto& connection = library.DBXConnection;
    connection.setDriver(std::make_shared<plantdb::PlantDbDriver>());
    connection.params().set(QStringLiteral("Database"), plant.uri);
    connection.params().set(QStringLiteral("User_Name"), plant.userName);
    connection.params().set(QStringLiteral("Password"), plant.userPassword);
    connection.params().set(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    connection.open();
    dialog.parametrosPesquisa.Sql = report::destinoPickerSql();
#else
    auto driver = std::make_shared<searchtest::FakeDriver>();
    const searchtest::FakeTable table = searchtest::destinationTable();
    driver->responder = [&](const QString& sql) { return table.answer(sql); };
    db::Connection connection;
    connection.setDriver(driver);
    connection.open();
    dialog.parametrosPesquisa.Sql = QString::fromUtf8(searchtest::destinationSql());
#endif
    dialog.setConnection(&connection);
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.Titulo = QStringLiteral("Habilitações");

    bool saved = false;
    QTimer::singleShot(0, [&] {
        dialog.findChild<QCheckBox*>(QStringLiteral("chkInativos"))->click();
        QTableView* view = dialog.gridView();
        for (int row : {0, 3}) {
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        }
        // The highlighted row is a ticked one: its tick shows on the dark background.
        const QRect current = view->visualRect(view->model()->index(3, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, current.center());
        saved = dialog.grab().save(QString::fromLocal8Bit(argv[1]));
        dialog.reject();
    });
    dialog.Open();
    return saved ? 0 : 1;
}
