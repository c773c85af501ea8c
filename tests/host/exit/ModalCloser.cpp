// Loaded into the exit host beside the module: once the module has created its application
// object, every modal window it shows is closed as soon as it is up, so a modal call returns.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace {

void closeModalWindows() {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start();
}

__attribute__((constructor)) void installCloser() {
    // Runs now when an application object exists, else when the module creates one.
    qAddPreRoutine(closeModalWindows);
}

} // namespace
