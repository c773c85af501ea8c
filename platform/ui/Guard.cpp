#include "platform/ui/Guard.h"

#include "platform/ui/Messages.h"

namespace ui {

QString exceptionMessage(const std::exception_ptr& error) {
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what()).trimmed();
    } catch (...) {
        message = QStringLiteral("Erro desconhecido");
    }
    // The default error box always ends the sentence, as the users know it.
    if (!message.isEmpty() && !QStringLiteral(".!?").contains(message.back()))
        message += QLatin1Char('.');
    return message;
}

void reportException(const std::exception_ptr& error) noexcept {
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return;
    } catch (...) {
    }
    try {
        showError(exceptionMessage(error));
    } catch (...) {
        // Nothing is left to tell the user with; the action has already ended.
    }
}

} // namespace ui
