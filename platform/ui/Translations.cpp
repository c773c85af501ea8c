#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVariant>
#include <memory>

namespace ui {
namespace {

// Marks the application object that already holds the catalogue: a host's own application
// may be handed to the module more than once, and a second copy would only cost memory.
constexpr char kInstalledProperty[] = "r10QtTranslationsInstalled";

} // namespace

QString interfaceLanguage() {
    return QStringLiteral("pt_BR");
}

bool installQtTranslations(QCoreApplication& application) {
    if (application.property(kInstalledProperty).toBool())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(interfaceLanguage()), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Parented to the application: the catalogue lives exactly as long as the object it
    // translates for.
    translator.release()->setParent(&application);
    application.setProperty(kInstalledProperty, true);
    return true;
}

} // namespace ui
