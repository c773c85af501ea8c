// The host program: loads the module the way the plant's host application does (dlopen and
// the four exports), hands it a connection block and opens the report window.
#include "apps/common/BlockFile.h"
#include "apps/common/ConnectionFailure.h"
#include "apps/r10-host/FailureNotice.h"
#include "apps/r10-host/ModuleLoader.h"
#include "host/ConnectionBlock.h"
#include "platform/ui/Translations.h"
#include "session/CoreDumps.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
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
    parser.setApplicationDescription(
        QStringLiteral("Abre a janela do relatório R10 - Registro de pH em Meias Carcaças. Sem "
                       "--block nem --demo, usa ~/.config/r10ph/block ou, se não houver, o "
                       "bloco da planta /etc/r10ph/block."));
    parser.addHelpOption();
    const QCommandLineOption blockOption(QStringLiteral("block"),
                                         QStringLiteral("Arquivo do bloco de conexão."),
                                         QStringLiteral("arquivo"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Usa a planta de demonstração (criada no primeiro uso)."));
    const QCommandLineOption modalOption(
        QStringLiteral("modal"),
        QStringLiteral("Mostra a janela do relatório de forma modal (padrão)."));
    const QCommandLineOption nonModalOption(
        QStringLiteral("nonmodal"),
        QStringLiteral("Mostra a janela do relatório sem esperar por ela."));
    const QCommandLineOption windowsOption(QStringLiteral("windows"),
                                           QStringLiteral("Janelas não modais a abrir (padrão 1)."),
                                           QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("Muda para esta empresa após conectar."),
                                           QStringLiteral("código"));
    const QCommandLineOption moduleOption(QStringLiteral("module"),
                                          QStringLiteral("Caminho da libr10ph.so."),
                                          QStringLiteral("caminho"));
    parser.addOptions({blockOption, demoOption, modalOption, nonModalOption, windowsOption,
                       companyOption, moduleOption});
    if (!parser.parse(args))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(blockOption) && parser.isSet(demoOption))
        return fail(QStringLiteral("informe --block ARQUIVO ou --demo, não os dois"));
    if (parser.isSet(modalOption) && parser.isSet(nonModalOption))
        return fail(QStringLiteral("--modal e --nonmodal não podem ser usados juntos"));
    const bool modal = !parser.isSet(nonModalOption);
    bool windowsOk = false;
    const int windows = parser.value(windowsOption).toInt(&windowsOk);
    if (!windowsOk || windows < 1)
        return fail(QStringLiteral("--windows: informe um número positivo"));
    std::optional<double> company;
    if (parser.isSet(companyOption)) {
        bool ok = false;
        company = parser.value(companyOption).toDouble(&ok);
        // "nan" and "inf" read as numbers, but no company has them for a code.
        if (!ok || !std::isfinite(*company))
            return fail(QStringLiteral("--company: informe o código numérico da empresa"));
    }

    // Started from the desktop entry: the user's own block, else the plant's.
    const QString blockFile = parser.isSet(blockOption) || parser.isSet(demoOption)
                                  ? parser.value(blockOption)
                                  : apps::defaultBlockFile();
    QByteArray block;
    try {
        block = apps::connectionBlock(parser.isSet(demoOption), blockFile, "r10-host");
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
    // The program's own file, not argv[0]: started through PATH that is a bare name.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!module.load(parser.value(moduleOption),
                     program.isEmpty() ? QString::fromLocal8Bit(argv[0]) : program, &error))
        return fail(error);

    if (auto message = module.DBSyncXE(0, 0, block.constData())) {
        const auto parsed = host::ConnectionBlock::parse(block.constData());
        const apps::ConnectionSource source{blockFile, parsed.serverName(), parsed.userName()};
        return fail(apps::explainConnectionFailure(QString::fromUtf8(message), source));
    }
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
