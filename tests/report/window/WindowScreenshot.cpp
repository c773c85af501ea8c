// Not a test: renders the report window over a small plant for the documentation.
// Usage: report_window_screenshot <output.png> [<with-calendar.png>]
#include "report/WindowControls.h"
#include "tests/report/window/WindowFixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv) {
    // The exit status is 2 for a wrong argument count, 1 when an image could not be saved and 0
    // otherwise.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <output.png> [<with-calendar.png>]\n", argv[0]);
        return 2;
    }
    // Qt picks its platform plugin when the application object is constructed, so the variable has
    // to be set before ui::application() for the run to need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::application();
    db::FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    sessiontest::SessionFixture session;
    plantdb::test::addSmallPlant(session.plant.db());
    windowtest::addLinesAndChamber(session.plant.db());
    session.sync(session.block());
    int rc = 0;
    {
        // This block ends the window's life before ui::releaseApplication(), since a widget must
        // not outlive the application object.
        report::TF_RMapaRegistroPHV6 window;
        window.show();
        window.cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
        window.edtDestinos->setPlainText(QStringLiteral("UE\nHLT"));
        window.lblDestinos->clear();
        QApplication::processEvents();
        if (!window.grab().save(QString::fromLocal8Bit(argv[1])))
            rc = 1;
        if (argc == 3) {
            // The date box's calendar drawn where it drops down (a popup is its own window).
            window.cxDateEditDataAbate->showCalendar();
            QApplication::processEvents();
            QCalendarWidget* calendar = window.cxDateEditDataAbate->calendar();
            QPixmap shot = window.grab();
            QPainter painter(&shot);
            // The calendar's top-left corner goes through global coordinates into the window's
            // own. Whatever falls beyond the window's edge is cut off, as the pixmap is only as
            // big as the window.
            painter.drawPixmap(window.mapFromGlobal(calendar->mapToGlobal(QPoint(0, 0))),
                               calendar->grab());
            painter.end();
            calendar->hide();
            if (!shot.save(QString::fromLocal8Bit(argv[2])))
                rc = 1;
        }
    }
    ui::releaseApplication();
    return rc;
}
