/*
 * Turns a parsed command line into the daily filing's choices, or into nothing when --archive is
 * absent. Combinations are refused before any value is read, and every refusal is a BatchError
 * with kBadChoice whose text names the option.
 */
#include "apps/r10-batch/FilingOptions.h"

#include "apps/r10-batch/BatchRenderer.h"
#include "apps/r10-batch/ReportChoices.h"

#include <QStringList>

namespace batch {

std::optional<FilingChoices> filingChoicesFrom(const QCommandLineParser& parser,
                                               const FilingOptions& options) {
    if (!parser.isSet(options.archive)) {
        // isSet() is false for a default value, so the preset 48 of --grace-hours does not trip
        // this; only an option typed by the user does.
        for (const QCommandLineOption& o : {options.listPending, options.since, options.graceHours})
            if (parser.isSet(o))
                throw BatchError(
                    kBadChoice,
                    QStringLiteral("--%1 só vale com --archive PASTA").arg(o.names().constFirst()));
        return std::nullopt;
    }
    // These options are declared outside FilingOptions, so they are looked up by name. --situation
    // has a default too, but counts here only when typed.
    for (const char* other : {"out", "pdfa", "xlsx", "csv", "summary", "from", "to", "date", "line",
                              "situation", "destinations", "lots", "chambers"})
        if (parser.isSet(QString::fromLatin1(other)))
            throw BatchError(kBadChoice,
                             QStringLiteral("--archive arquiva o registro inteiro de cada linha "
                                            "e dia; não aceita --%1")
                                 .arg(QLatin1String(other)));
    FilingChoices choices;
    choices.folder = parser.value(options.archive);
    // --archive "" counts as set, so an empty folder needs its own check.
    if (choices.folder.isEmpty())
        throw BatchError(kBadChoice, QStringLiteral("--archive: informe a pasta dos registros"));
    choices.listOnly = parser.isSet(options.listPending);
    if (parser.isSet(options.since)) {
        const QDate since = parseSlaughterDate(parser.value(options.since));
        if (!since.isValid())
            throw BatchError(kBadChoice,
                             QStringLiteral("--since: \"%1\" não é uma data (dd/mm/aaaa ou "
                                            "aaaa-mm-dd)")
                                 .arg(parser.value(options.since)));
        choices.since = since;
    }
    bool ok = false;
    // Without the option this reads the default 48. toInt() yields 0 for text such as "abc", which
    // is within range, so ok must be tested as well. The limit 24 * 366 is 8784 hours, itself
    // accepted.
    choices.graceHours = parser.value(options.graceHours).toInt(&ok);
    // Up to a year: anything longer is a typing slip, and the product must stay in range.
    if (!ok || choices.graceHours < 0 || choices.graceHours > 24 * 366)
        throw BatchError(kBadChoice,
                         QStringLiteral("--grace-hours: \"%1\" não é um número de horas (0 a %2)")
                             .arg(parser.value(options.graceHours))
                             .arg(24 * 366));
    return choices;
}

} // namespace batch
