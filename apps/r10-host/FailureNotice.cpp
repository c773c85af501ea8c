/*
 * Turns a one-line error into a message box with paragraphs, after a check of environment
 * variables alone that needs no Qt application object.
 */
#include "apps/r10-host/FailureNotice.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

namespace r10host {

bool failureBoxWanted(const QProcessEnvironment& environment) {
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM")).trimmed();
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // The platform name may carry options ("xcb:option"); only its name counts.
    const QString name = platform.section(QLatin1Char(':'), 0, 0);
    // With no platform named Qt picks one itself, so either kind of display is enough.
    if (name.isEmpty())
        return x11 || wayland;
    if (name == QLatin1String("xcb"))
        return x11;
    if (name.startsWith(QLatin1String("wayland")))
        return wayland;
    return false; // offscreen, minimal, vnc, eglfs...: no desktop user to see a box
}

QString boxText(const QString& message) {
    QString text = message;
    for (const QString& paragraph : {QStringLiteral(" Verifique "), QStringLiteral(" A conta "),
                                     QStringLiteral(" Mensagem do servidor: ")}) {
        // Only the first match of each phrase counts, and only its leading space is replaced:
        // "Falhou. Verifique o bloco" becomes "Falhou.", a blank line and "Verifique o bloco".
        const qsizetype at = text.indexOf(paragraph);
        if (at >= 0)
            text.replace(at, 1, QStringLiteral("\n\n"));
    }
    return text;
}

void showFailureBox(const QString& message) {
    std::unique_ptr<QApplication> own;
    if (!QCoreApplication::instance()) {
        // QApplication refers to argc and argv for as long as it lives, so they are static. The
        // box is declared after the application object and is therefore destroyed before it.
        static int argc = 1;
        static char name[] = "r10-host";
        static char* argv[] = {name, nullptr};
        own = std::make_unique<QApplication>(argc, argv);
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("R10 - Registro de pH em Meias Carcaças"),
                    boxText(message), QMessageBox::Ok);
    box.exec();
}

} // namespace r10host
