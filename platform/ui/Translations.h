#pragma once

#include <QString>

class QCoreApplication;

namespace ui {

// The language of the module's user interface. Qt's own texts (standard buttons, the file
// chooser, the context menus of edits) follow it through Qt's translation catalogues.
QString interfaceLanguage();

// Installs Qt's catalogue for interfaceLanguage() on the application, once per application
// object. Returns true when the catalogue is installed (now or before); false when the
// system has none for the language, and Qt's texts then stay in English.
bool installQtTranslations(QCoreApplication& application);

} // namespace ui
