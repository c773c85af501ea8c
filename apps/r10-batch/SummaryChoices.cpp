/*
 * Checks the summary's options against the register's and then runs the summary into a PDF.
 * summaryChoicesFrom works on the command line alone, so bad combinations are refused without a
 * connection. renderSummaryToPdf needs the session's connection open; it checks the line against
 * the database, reads the period and writes the file last. A ChoiceError from choosing or reading
 * the period becomes a BatchError with kBadChoice on the way.
 */
#include "apps/r10-batch/SummaryChoices.h"

#include "report/RelatorioDataSets.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"
#include "summary/SummaryDocument.h"
#include "summary/SummaryText.h"

#include <QStringList>

namespace batch {

namespace {

// Takes one end of the period. Neither end has a default, so a missing option is an error just
// like an unreadable date.
QDate periodEnd(const QCommandLineParser& parser, const QCommandLineOption& option) {
    const QString name = option.names().constFirst();
    if (!parser.isSet(option))
        throw BatchError(kBadChoice, QStringLiteral("--summary precisa de --%1 DATA").arg(name));
    const QDate day = parseSlaughterDate(parser.value(option));
    if (!day.isValid())
        throw BatchError(kBadChoice,
                         QStringLiteral("--%1: \"%2\" não é uma data (dd/mm/aaaa ou aaaa-mm-dd)")
                             .arg(name, parser.value(option)));
    return day;
}

// The line must be one the register's line list offers: the summary reads no other.
void checkLine(db::Connection& connection, double line) {
    report::RelatorioDataSets sets(connection);
    sets.abrirLinhasProducao();
    auto& lines = sets.cds_LinhaProducao;
    // Lines passed over are collected here, so that when none matches the error can list them all.
    QStringList offered;
    for (lines.first(); !lines.eof(); lines.next()) {
        const auto id = lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO"));
        if (id.asFloat() == line)
            return;
        offered << QStringLiteral("%1 (%2)").arg(
            id.asString(), lines.fieldByName(QStringLiteral("DESCRICAO")).asString());
    }
    throw BatchError(kBadChoice,
                     QStringLiteral("Linha de produção %1 não encontrada. Linhas disponíveis: %2.")
                         .arg(QString::number(line, 'f', 0),
                              offered.isEmpty() ? QStringLiteral("nenhuma")
                                                : offered.join(QStringLiteral(", "))));
}

} // namespace

std::optional<summary::SummaryChoices> summaryChoicesFrom(const QCommandLineParser& parser,
                                                          const SummaryOptions& options,
                                                          const ReportChoices& register_,
                                                          bool dateGiven) {
    if (!parser.isSet(options.summary)) {
        // --demo-month is not refused here: it picks the database, not the report, so it may stand
        // without --summary.
        if (parser.isSet(options.from) || parser.isSet(options.to))
            throw BatchError(kBadChoice, QStringLiteral("--from e --to só valem com --summary"));
        return std::nullopt;
    }
    if (dateGiven)
        throw BatchError(kBadChoice,
                         QStringLiteral("--summary abrange de --from a --to; não aceita --date"));
    // Only the line and the situation are carried over below. These lists would have no effect on
    // the summary, so they are refused rather than silently ignored.
    if (!register_.destinations.isEmpty() || !register_.lots.isEmpty() ||
        !register_.chambers.isEmpty())
        throw BatchError(kBadChoice, QStringLiteral("--summary não aceita --destinations, --lots "
                                                    "nem --chambers"));
    summary::SummaryChoices choices;
    try {
        // C++ leaves the order of these two periodEnd calls open, so with both dates missing the
        // message may name either option.
        choices.period =
            summary::checkedPeriod(periodEnd(parser, options.from), periodEnd(parser, options.to));
    } catch (const summary::ChoiceError& e) {
        throw BatchError(kBadChoice, QString::fromUtf8(e.what()));
    }
    choices.line = register_.line;
    choices.situacao = register_.situation;
    return choices;
}

SummaryResult renderSummaryToPdf(const summary::SummaryChoices& choices, const QString& fileName,
                                 const Progress& progress) {
    // Taken from the global session, so the module must be loaded and connected before this call.
    db::Connection& connection = session::Global_Library->DBXConnection;
    // Checked before the period is read, so an unknown line is answered with the available lines
    // rather than with an empty period.
    if (choices.line)
        checkLine(connection, *choices.line);
    if (progress)
        progress(QStringLiteral("Lendo o período..."));
    summary::PeriodSummary data;
    try {
        data = summary::readSummary(connection, choices);
    } catch (const summary::ChoiceError& e) {
        throw BatchError(kBadChoice, QString::fromUtf8(e.what()));
    }
    SummaryResult result;
    result.halves = data.halves();
    // Tested before writeSummaryPdf, so an empty period leaves an existing file of that name
    // untouched.
    if (result.halves == 0)
        throw BatchError(
            kNothingToPrint,
            QStringLiteral("Nenhuma leitura de pH de %1 a %2 com os filtros "
                           "escolhidos; nenhum arquivo foi gravado.")
                .arg(summary::dateText(choices.period.from), summary::dateText(choices.period.to)));
    const auto document = summary::buildSummaryDocument(data);
    summary::writeSummaryPdf(*document, fileName, progress);
    result.pages = document->pageCount();
    result.lines = static_cast<int>(data.lines.size());
    return result;
}

} // namespace batch
