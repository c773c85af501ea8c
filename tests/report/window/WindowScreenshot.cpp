// Not a test: renders the report window over a small plant for the documentation.
// Usage: report_window_screenshot <output.png>
#include "report/WindowControls.h"
#include "tests/report/window/WindowFixture.h"

#include <QLabel>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::application();
    db::FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    sessiontest::SessionFixture session;
    plantdb::test::addSmallPlant(session.plant.db());
    windowtest::addLinesAndChamber(session.plant.db());
    session.sync(session.block());
    int rc = 0;
    {
        TF_RMapaRegistroPHV6 window;
        window.show();
        window.cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
        window.edtDestinos->setPlainText(QStringLiteral("UE\nHLT"));
        window.lblDestinos->clear();
        QApplication::processEvents();
        if (!window.grab().save(QString::fromLocal8Bit(argv[1])))
            rc = 1;
    }
    ui::releaseApplication();
    return rc;
}
