// The batch renderer: the R10 register straight to a PDF file, for daily filing from a
// scheduler. It connects like the module does (connection block, optional company), fills
// the report window's choices from the command line and runs the window's view into a file.
#include "apps/common/BlockFile.h"
#include "apps/common/ConnectionFailure.h"
#include "apps/r10-batch/BatchRenderer.h"
#include "apps/r10-batch/DailyFiling.h"
#include "apps/r10-batch/ExportChoices.h"
#include "apps/r10-batch/FilingOptions.h"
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
    // An empty Progress means no reports; renderSummaryToPdf tests for it before calling.
    if (!isatty(STDERR_FILENO))
        return {};
    return [](const QString& status) {
        // The carriage return goes to the first column and ESC[K clears to the end of the line, so
        // a shorter status leaves nothing of a longer one behind. No newline follows, so the text
        // is flushed explicitly.
        std::fprintf(stderr, "\r\033[K%s", status.toLocal8Bit().constData());
        std::fflush(stderr);
    };
}

// Clears the status left by terminalProgress so the next output starts on an empty line. The same
// terminal test keeps the escape codes out of logs.
void endProgressLine() {
    if (isatty(STDERR_FILENO))
        std::fputs("\r\033[K", stderr);
}

// Holds the handler that was active before quietMessages, which passes on to it everything but the
// dropped line. main sets it when installing quietMessages.
QtMessageHandler qtDefaultHandler = nullptr;

// A scheduler mails whatever a job writes: Qt's note that a cron job has no XDG_RUNTIME_DIR
// is no news there, so only that one line is dropped.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtDefaultHandler(type, context, message);
}

// Flushed line by line, so a log follows a long filing as it goes, even when stdout is a file or
// pipe and would be buffered in blocks.
void journalLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

void errorLine(const QString& line) {
    std::fprintf(stderr, "r10-batch: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

// Works in two stages. First the options are checked, returning at the first error, before the
// module is loaded or connected. Then the module is loaded, the connection opened and one of three
// jobs run: filing, summary or register, tested in that order. From module.load() on, the normal
// returns and the handlers for BatchError and std::exception go through module.unload().
int main(int argc, char** argv) {
    // The connection block and the role password pass through this process.
    session::keepSecretsOutOfCoreDumps();
    qtDefaultHandler = qInstallMessageHandler(quietMessages);
    // Headless by nature: the report window is made but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("r10-batch"));
    // Our own program: Qt's texts (the option parser's errors among them) in Portuguese.
    ui::installQtTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grava o registro R10 (Registro de pH em Meias Carcaças) em PDF (ou PDF/A-1b) e em "
        "planilhas, ou arquiva os registros completos de cada dia."));
    parser.addHelpOption();
    const QCommandLineOption blockOption(QStringLiteral("block"),
                                         QStringLiteral("Arquivo do bloco de conexão."),
                                         QStringLiteral("arquivo"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Usa a planta de demonstração (criada no primeiro uso)."));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("Muda para esta empresa após conectar."),
                                           QStringLiteral("código"));
    const QCommandLineOption lineOption(
        QStringLiteral("line"),
        QStringLiteral("Código da linha de produção (padrão: a primeira, como na janela)."),
        QStringLiteral("id"));
    const QCommandLineOption dateOption(
        QStringLiteral("date"),
        QStringLiteral("Data do abate, dd/mm/aaaa ou aaaa-mm-dd (padrão: hoje)."),
        QStringLiteral("data"));
    const QCommandLineOption situationOption(
        QStringLiteral("situation"),
        QStringLiteral("conforme, nao-conforme ou todas (padrão: todas)."),
        QStringLiteral("situação"), QStringLiteral("todas"));
    const QCommandLineOption destinationsOption(
        QStringLiteral("destinations"),
        QStringLiteral("Siglas das habilitações, separadas por vírgulas (repetível)."),
        QStringLiteral("lista"));
    const QCommandLineOption lotsOption(
        QStringLiteral("lots"),
        QStringLiteral("Números dos lotes, separados por vírgulas (repetível)."),
        QStringLiteral("lista"));
    const QCommandLineOption chambersOption(
        QStringLiteral("chambers"),
        QStringLiteral("Códigos das câmaras, separados por vírgulas (repetível)."),
        QStringLiteral("lista"));
    parser.addOptions({blockOption, demoOption, companyOption, lineOption, dateOption,
                       situationOption, destinationsOption, lotsOption, chambersOption});
    batch::addExportOptions(parser);
    const batch::SummaryOptions summaryOptions;
    parser.addOptions(summaryOptions.all());
    const batch::FilingOptions filingOptions;
    parser.addOptions(filingOptions.all());
    // parse() is used rather than process(), which would print errors and exit with a status of
    // its own; here a bad option ends with kBadChoice.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(batch::kBadChoice, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return batch::kOk;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(
            batch::kBadChoice,
            QStringLiteral("argumento inesperado: %1").arg(parser.positionalArguments().first()));
    const bool demo = parser.isSet(demoOption) || parser.isSet(summaryOptions.demoMonth);
    // Exactly one of --block, --demo and --demo-month must be given. With none, false == false
    // refuses; with --block and a demo, true == true refuses. The second test catches the two demo
    // options together, which the combined flag cannot tell from one.
    if (parser.isSet(blockOption) == demo ||
        (parser.isSet(demoOption) && parser.isSet(summaryOptions.demoMonth)))
        return fail(batch::kBadChoice,
                    QStringLiteral("informe --block ARQUIVO, --demo ou --demo-month"));
    std::optional<batch::FilingChoices> filing;
    try {
        filing = batch::filingChoicesFrom(parser, filingOptions);
    } catch (const batch::BatchError& e) {
        return fail(e.code(), QString::fromUtf8(e.what()));
    }
    batch::ExportChoices files;
    // Filing has refused --out, --pdfa, --xlsx and --csv by now, so the export options are read
    // only for the other jobs.
    if (!filing)
        if (const auto bad = batch::readExportOptions(parser, files))
            return fail(batch::kBadChoice, *bad);

    batch::ReportChoices choices;
    std::optional<double> company;
    if (parser.isSet(companyOption)) {
        bool ok = false;
        company = parser.value(companyOption).toDouble(&ok);
        // "nan" and "inf" read as numbers, but no company has them for a code.
        if (!ok || !std::isfinite(*company))
            return fail(batch::kBadChoice,
                        QStringLiteral("--company: informe o código numérico da empresa"));
    }
    if (parser.isSet(lineOption)) {
        bool ok = false;
        choices.line = parser.value(lineOption).toDouble(&ok);
        if (!ok || !std::isfinite(*choices.line))
            return fail(batch::kBadChoice,
                        QStringLiteral("--line: informe o código numérico da linha"));
    }
    if (parser.isSet(dateOption)) {
        // A date that was given but cannot be read is an error; it must not fall back to today,
        // which is what an unset date means.
        choices.slaughterDate = batch::parseSlaughterDate(parser.value(dateOption));
        if (!choices.slaughterDate->isValid())
            return fail(batch::kBadChoice,
                        QStringLiteral("--date: \"%1\" não é uma data (dd/mm/aaaa ou aaaa-mm-dd)")
                            .arg(parser.value(dateOption)));
    }
    // Without --situation this parses the default "todas" and gives 2.
    const auto situation = batch::parseSituation(parser.value(situationOption));
    if (!situation)
        return fail(batch::kBadChoice,
                    QStringLiteral("--situation: \"%1\" não é conforme, nao-conforme nem todas")
                        .arg(parser.value(situationOption)));
    choices.situation = *situation;
    // values() returns each repetition of an option, and each may itself be a list: --lots 1,2
    // --lots 3 gives 1, 2 and 3.
    for (const QString& v : parser.values(destinationsOption))
        choices.destinations << batch::splitListOption(v);
    for (const QString& v : parser.values(lotsOption))
        choices.lots << batch::splitListOption(v);
    for (const QString& v : parser.values(chambersOption))
        choices.chambers << batch::splitListOption(v);

    // Worked out even without --summary, since the call also refuses --from and --to on their own.
    // With --archive it comes back empty, as filingChoicesFrom has already refused all three.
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
                    QStringLiteral("o resumo só aceita --out ARQUIVO.pdf (não --pdfa, --xlsx "
                                   "nem --csv)"));

    QByteArray block;
    try {
        block = apps::connectionBlock(demo, parser.value(blockOption), "r10-batch",
                                      parser.isSet(summaryOptions.demoMonth));
    } catch (const std::exception& e) {
        // With --block the file is the user's choice, so a failure counts as a bad choice; with a
        // demo plant it is a failure of the run.
        return fail(demo ? batch::kFailed : batch::kBadChoice, QString::fromUtf8(e.what()));
    }

    host::Module& module = host::Module::instance();
    int status = batch::kOk;
    try {
        module.load();
        auto& connection = module.library().DBXConnection;
        const auto parsed = host::ConnectionBlock::parse(block.constData());
        host::applyConnectionBlock(connection, parsed);
        // Only opening the connection has this inner handler. It passes the error text with the
        // block file, server and user name to explainConnectionFailure, and the result leaves as a
        // BatchError for the outer handler to print.
        try {
            connection.open();
        } catch (const std::exception& e) {
            const apps::ConnectionSource source{parser.value(blockOption), parsed.serverName(),
                                                parsed.userName()};
            throw batch::BatchError(batch::kFailed, apps::explainConnectionFailure(
                                                        QString::fromUtf8(e.what()), source));
        }
        if (company)
            host::setEmpresa(connection, *company);
        if (filing) {
            const batch::FilingResult result =
                batch::fileCompleteDays(connection, *filing, journalLine, errorLine);
            // With --list-pending nothing is filed, so the closing summary line is left out.
            if (!filing->listOnly)
                journalLine(batch::filingSummary(result));
            // The return below skips the unload at the end of main, so it is done here.
            module.unload();
            // A failure recorded in the result still reaches the scheduler through the exit
            // status, although fileCompleteDays returned normally.
            return result.failed ? batch::kFailed : batch::kOk;
        }
        if (summaryChoices) {
            const batch::SummaryResult result =
                batch::renderSummaryToPdf(*summaryChoices, files.pdf, terminalProgress());
            // The status line is cleared before the result is printed, since stdout and stderr may
            // share the terminal.
            endProgressLine();
            std::fprintf(stdout, "%s: %d página(s), %d linha(s), %d meia(s) carcaça(s)\n",
                         files.pdf.toLocal8Bit().constData(), result.pages, result.lines,
                         result.halves);
            module.unload();
            return batch::kOk;
        }
        const batch::RenderResult result = batch::render(choices, files, terminalProgress());
        endProgressLine();
        if (!files.pdf.isEmpty())
            std::fprintf(stdout, "%s: %d página(s), %d abertura(s) de câmara\n",
                         files.pdf.toLocal8Bit().constData(), result.pages, result.openings);
        // Either sheet may be absent. Each one given gets its own line with the same counts, as
        // both come from one render.
        for (const QString& sheet : {files.xlsx, files.csv})
            if (!sheet.isEmpty())
                std::fprintf(stdout, "%s: %d leitura(s), %d abertura(s) de câmara\n",
                             sheet.toLocal8Bit().constData(), result.readings, result.openings);
    } catch (const batch::BatchError& e) {
        // An exception can leave a progress status on the terminal, so it is cleared before the
        // message. A BatchError brings its own exit code, while other standard exceptions end as
        // kFailed.
        endProgressLine();
        status = fail(e.code(), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        endProgressLine();
        status = fail(batch::kFailed, QString::fromUtf8(e.what()));
    }
    // Reached after a register run and after either handler, also when load() itself threw.
    module.unload();
    return status;
}
