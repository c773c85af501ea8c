#pragma once

// The batch renderer's chamber pH summary over a period (--summary --from D1 --to D2): its
// options, how they combine with the register's, and the run that writes the PDF.

#include "apps/r10-batch/BatchRenderer.h"
#include "apps/r10-batch/ReportChoices.h"
#include "summary/SummaryReader.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

namespace batch {

struct SummaryOptions {
    QCommandLineOption summary{
        QStringLiteral("summary"),
        QStringLiteral("Grava o resumo de pH das câmaras de um período em vez do registro "
                       "(com --from e --to; valem --line e --situation).")};
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral("Primeiro dia de abate do resumo, dd/mm/aaaa ou "
                                           "aaaa-mm-dd."),
                            QStringLiteral("data")};
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("Último dia de abate do resumo, dd/mm/aaaa ou "
                                         "aaaa-mm-dd."),
                          QStringLiteral("data")};

    QCommandLineOption demoMonth{QStringLiteral("demo-month"),
                                 QStringLiteral("Usa a planta de demonstração de um mês de dias "
                                                "de abate (criada no primeiro uso).")};

    QList<QCommandLineOption> all() const { return {summary, from, to, demoMonth}; }
};

// The summary's choices from a parsed command line, empty when --summary was not given.
// `register_` holds the register's choices already read (line, situation, lists) and
// `dateGiven` whether --date was. Throws BatchError (kBadChoice) for a missing or bad date,
// a first day after the last, --from/--to without --summary, or a choice the summary does
// not take (--date, the destination, lot and chamber lists).
std::optional<summary::SummaryChoices> summaryChoicesFrom(const QCommandLineParser& parser,
                                                          const SummaryOptions& options,
                                                          const ReportChoices& register_,
                                                          bool dateGiven);

struct SummaryResult {
    int pages = 0;
    int lines = 0;
    int halves = 0;
};

// Reads the summary through the module's connected session and writes it to a PDF file.
// An unknown line is a BatchError (kBadChoice); a period without readings writes no file
// and is a BatchError (kNothingToPrint). Other failures raise what they raise; the file is
// then left as it was.
SummaryResult renderSummaryToPdf(const summary::SummaryChoices& choices, const QString& fileName,
                                 const Progress& progress = {});

} // namespace batch
