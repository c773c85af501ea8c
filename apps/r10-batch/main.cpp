// The batch renderer: the R10 register straight to a PDF file, for daily filing from a
// scheduler. It connects like the module does (connection block, optional company), fills
// the report window's choices from the command line and runs the window's view into a file.
#include "apps/common/BlockFile.h"
#include "apps/r10-batch/BatchRenderer.h"
#include "apps/r10-batch/ExportChoices.h"
#include "apps/r10-batch/SummaryChoices.h"
#include "host/ConnectionBlock.h"
#include "host/Module.h"
#include "host/SessionSync.h"
#include "platform/ui/Translations.h"
#include "session/CoreDumps.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

int fail(int code, const QString& message) {
    std::fprintf(stderr, "r10-batch: %s\n", message.toLocal8Bit().constData());
    return code;
}

// Progress on a terminal only: a scheduler's log gets the result line and nothing else.
batch::Progress terminalProgress() {
    if (!isatty(STDERR_FILENO))
        return {};
    return [](const QString& status) {
        std::fprintf(stderr, "\r\033[K%s", status.toLocal8Bit().constData());
        std::fflush(stderr);
    };
}

void endProgressLine() {
    if (isatty(STDERR_FILENO))
        std::fputs("\r\033[K", stderr);
}

QtMessageHandler qtDefaultHandler = nullptr;

// A scheduler mails whatever a job writes: Qt's note that a cron job has no XDG_RUNTIME_DIR
// is no news there, so only that one line is dropped.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    // The connection block and the role password pass through this process.
    session::keepSecretsOutOfCoreDumps();
    qtDefaultHandler = qInstallMessageHandler(quietMessages);
    // Headless by nature: the report window is made but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("r10-batch"));
    // The program's own application object: the module's language for Qt's texts too.
    ui::installQtTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders the R10 pH register (Registro de pH em Meias Carcaças) to a PDF file "
        "(or PDF/A-1b) and to spreadsheets."));
    parser.addHelpOption();
    const QCommandLineOption blockOption(
        QStringLiteral("block"), QStringLiteral("Connection block file."), QStringLiteral("file"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Use the demo plant database (created on first use)."));
    const QCommandLineOption companyOption(
        QStringLiteral("company"), QStringLiteral("Switch to this company after connecting."),
        QStringLiteral("code"));
    const QCommandLineOption lineOption(
        QStringLiteral("line"),
        QStringLiteral("Production line id (default: the first line, as in the window)."),
        QStringLiteral("id"));
    const QCommandLineOption dateOption(
        QStringLiteral("date"),
        QStringLiteral("Slaughter date, dd/mm/yyyy or yyyy-mm-dd (default: today)."),
        QStringLiteral("date"));
    const QCommandLineOption situationOption(
        QStringLiteral("situation"),
        QStringLiteral("conforme, nao-conforme or todas (default: todas)."),
        QStringLiteral("situation"), QStringLiteral("todas"));
    const QCommandLineOption destinationsOption(
        QStringLiteral("destinations"),
        QStringLiteral("Destination codes, separated by commas (repeatable)."),
        QStringLiteral("list"));
    const QCommandLineOption lotsOption(
        QStringLiteral("lots"), QStringLiteral("Lot numbers, separated by commas (repeatable)."),
        QStringLiteral("list"));
    const QCommandLineOption chambersOption(
        QStringLiteral("chambers"),
        QStringLiteral("Chamber codes, separated by commas (repeatable)."), QStringLiteral("list"));
    parser.addOptions({blockOption, demoOption, companyOption, lineOption, dateOption,
                       situationOption, destinationsOption, lotsOption, chambersOption});
    batch::addExportOptions(parser);
    const batch::SummaryOptions summaryOptions;
    parser.addOptions(summaryOptions.all());
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(batch::kBadChoice, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return batch::kOk;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(
            batch::kBadChoice,
            QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));
    const bool demo = parser.isSet(demoOption) || parser.isSet(summaryOptions.demoMonth);
    if (parser.isSet(blockOption) == demo ||
        (parser.isSet(demoOption) && parser.isSet(summaryOptions.demoMonth)))
        return fail(batch::kBadChoice,
                    QStringLiteral("give either --block FILE, --demo or --demo-month"));
    batch::ExportChoices files;
    if (const auto bad = batch::readExportOptions(parser, files))
        return fail(batch::kBadChoice, *bad);

    batch::ReportChoices choices;
    std::optional<double> company;
    if (parser.isSet(companyOption)) {
        bool ok = false;
        company = parser.value(companyOption).toDouble(&ok);
        // "nan" and "inf" read as numbers, but no company has them for a code.
        if (!ok || !std::isfinite(*company))
            return fail(batch::kBadChoice, QStringLiteral("--company takes a number"));
    }
    if (parser.isSet(lineOption)) {
        bool ok = false;
        choices.line = parser.value(lineOption).toDouble(&ok);
        if (!ok || !std::isfinite(*choices.line))
            return fail(batch::kBadChoice, QStringLiteral("--line takes the line's id"));
    }
    if (parser.isSet(dateOption)) {
        choices.slaughterDate = batch::parseSlaughterDate(parser.value(dateOption));
        if (!choices.slaughterDate->isValid())
            return fail(batch::kBadChoice,
                        QStringLiteral("--date: \"%1\" is not a date (dd/mm/yyyy or yyyy-mm-dd)")
                            .arg(parser.value(dateOption)));
    }
    const auto situation = batch::parseSituation(parser.value(situationOption));
    if (!situation)
        return fail(batch::kBadChoice,
                    QStringLiteral("--situation: \"%1\" is not conforme, nao-conforme or todas")
                        .arg(parser.value(situationOption)));
    choices.situation = *situation;
    for (const QString& v : parser.values(destinationsOption))
        choices.destinations << batch::splitListOption(v);
    for (const QString& v : parser.values(lotsOption))
        choices.lots << batch::splitListOption(v);
    for (const QString& v : parser.values(chambersOption))
        choices.chambers << batch::splitListOption(v);

    std::optional<summary::SummaryChoices> summaryChoices;
    try {
        summaryChoices =
            batch::summaryChoicesFrom(parser, summaryOptions, choices, parser.isSet(dateOption));
    } catch (const batch::BatchError& e) {
        return fail(e.code(), QString::fromUtf8(e.what()));
    }
    // The summary is a PDF of its own: the register's other files do not describe it.
    if (summaryChoices &&
        (files.pdf.isEmpty() || files.pdfa || !files.xlsx.isEmpty() || !files.csv.isEmpty()))
        return fail(batch::kBadChoice,
                    QStringLiteral("the summary takes only --out FILE.pdf (not --pdfa, --xlsx "
                                   "or --csv)"));

    QByteArray block;
    try {
        block = apps::connectionBlock(demo, parser.value(blockOption), "r10-batch",
                                      parser.isSet(summaryOptions.demoMonth));
    } catch (const std::exception& e) {
        return fail(demo ? batch::kFailed : batch::kBadChoice, QString::fromUtf8(e.what()));
    }

    host::Module& module = host::Module::instance();
    int status = batch::kOk;
    try {
        module.load();
        auto& connection = module.library().DBXConnection;
        host::applyConnectionBlock(connection, host::ConnectionBlock::parse(block.constData()));
        connection.open();
        if (company)
            host::setEmpresa(connection, *company);
        if (summaryChoices) {
            const batch::SummaryResult result =
                batch::renderSummaryToPdf(*summaryChoices, files.pdf, terminalProgress());
            endProgressLine();
            std::fprintf(stdout, "%s: %d page(s), %d line(s), %d half carcass(es)\n",
                         files.pdf.toLocal8Bit().constData(), result.pages, result.lines,
                         result.halves);
            module.unload();
            return batch::kOk;
        }
        const batch::RenderResult result = batch::render(choices, files, terminalProgress());
        endProgressLine();
        if (!files.pdf.isEmpty())
            std::fprintf(stdout, "%s: %d page(s), %d chamber opening(s)\n",
                         files.pdf.toLocal8Bit().constData(), result.pages, result.openings);
        for (const QString& sheet : {files.xlsx, files.csv})
            if (!sheet.isEmpty())
                std::fprintf(stdout, "%s: %d reading(s), %d chamber opening(s)\n",
                             sheet.toLocal8Bit().constData(), result.readings, result.openings);
    } catch (const batch::BatchError& e) {
        endProgressLine();
        status = fail(e.code(), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        endProgressLine();
        status = fail(batch::kFailed, QString::fromUtf8(e.what()));
    }
    module.unload();
    return status;
}
