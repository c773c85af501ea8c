// The host program: loads the module the way the plant's host application does (dlopen and
// the four exports), hands it a connection block and opens the report window.
#include "apps/common/BlockFile.h"
#include "apps/r10-host/FailureNotice.h"
#include "apps/r10-host/ModuleLoader.h"
#include "platform/ui/Translations.h"
#include "session/CoreDumps.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "r10-host: %s\n", message.toLocal8Bit().constData());
    // Started from a desktop launcher nobody reads standard error: say it on screen too.
    if (r10host::failureBoxWanted(QProcessEnvironment::systemEnvironment()))
        r10host::showFailureBox(message);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // The connection block and the role password pass through this process.
    session::keepSecretsOutOfCoreDumps();
    // Options are read before any Qt application object exists: in modal mode the module
    // creates its own, as it does under a host that is not a Qt program.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the R10 pH register report window."));
    parser.addHelpOption();
    const QCommandLineOption blockOption(
        QStringLiteral("block"), QStringLiteral("Connection block file."), QStringLiteral("file"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Use the demo plant database (created on first use)."));
    const QCommandLineOption modalOption(
        QStringLiteral("modal"), QStringLiteral("Show the report window modally (default)."));
    const QCommandLineOption nonModalOption(
        QStringLiteral("nonmodal"),
        QStringLiteral("Show the report window without waiting for it."));
    const QCommandLineOption windowsOption(QStringLiteral("windows"),
                                           QStringLiteral("Non-modal windows to open (default 1)."),
                                           QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption companyOption(
        QStringLiteral("company"), QStringLiteral("Switch to this company after connecting."),
        QStringLiteral("code"));
    const QCommandLineOption moduleOption(
        QStringLiteral("module"), QStringLiteral("Path of libr10ph.so."), QStringLiteral("path"));
    parser.addOptions({blockOption, demoOption, modalOption, nonModalOption, windowsOption,
                       companyOption, moduleOption});
    if (!parser.parse(args))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(blockOption) == parser.isSet(demoOption))
        return fail(QStringLiteral("give either --block FILE or --demo"));
    if (parser.isSet(modalOption) && parser.isSet(nonModalOption))
        return fail(QStringLiteral("--modal and --nonmodal exclude each other"));
    const bool modal = !parser.isSet(nonModalOption);
    bool windowsOk = false;
    const int windows = parser.value(windowsOption).toInt(&windowsOk);
    if (!windowsOk || windows < 1)
        return fail(QStringLiteral("--windows takes a positive number"));
    std::optional<double> company;
    if (parser.isSet(companyOption)) {
        bool ok = false;
        company = parser.value(companyOption).toDouble(&ok);
        // "nan" and "inf" read as numbers, but no company has them for a code.
        if (!ok || !std::isfinite(*company))
            return fail(QStringLiteral("--company takes a number"));
    }

    QByteArray block;
    try {
        block =
            apps::connectionBlock(parser.isSet(demoOption), parser.value(blockOption), "r10-host");
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }

    // In non-modal mode the host owns the event loop that serves the module's windows, so
    // its application object exists first and the module reuses it.
    std::unique_ptr<QApplication> app;
    if (!modal) {
        app = std::make_unique<QApplication>(argc, argv);
        // The module leaves a host's application object as it is: this program wants Qt's
        // own texts of the module's windows in Portuguese, as in modal mode.
        ui::installQtTranslations(*app);
    }

    r10host::ModuleLoader module;
    QString error;
    if (!module.load(parser.value(moduleOption), QString::fromLocal8Bit(argv[0]), &error))
        return fail(error);

    if (auto message = module.DBSyncXE(0, 0, block.constData()))
        return fail(QString::fromUtf8(message));
    if (company)
        if (auto message = module.SetEmpresa(*company))
            return fail(QString::fromUtf8(message));

    const int calls = modal ? 1 : windows;
    for (int i = 0; i < calls; ++i)
        if (auto message = module.Ex_F_RMapaRegistroPHV6(0, modal ? 1 : 0))
            return fail(QString::fromUtf8(message));

    int status = 0;
    if (app)
        status = app->exec();

    if (auto message = module.LibExit())
        return fail(QString::fromUtf8(message));
    return status;
}
