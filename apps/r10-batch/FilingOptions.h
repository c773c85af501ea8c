#pragma once

// The batch renderer's daily filing (--archive FOLDER): its options and how they combine
// with the others.

#include "apps/r10-batch/DailyFiling.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <optional>

namespace batch {

struct FilingOptions {
    QCommandLineOption archive{
        QStringLiteral("archive"),
        QStringLiteral("Arquivamento diário: grava nesta pasta o registro completo de cada dia "
                       "de abate de cada linha ativa ainda não arquivado "
                       "(R10-<linha>-<aaaa-mm-dd>.pdf)."),
        QStringLiteral("pasta")};
    QCommandLineOption listPending{
        QStringLiteral("list-pending"),
        QStringLiteral("Com --archive: mostra os dias pendentes e a situação da coleta, sem "
                       "gravar.")};
    QCommandLineOption since{QStringLiteral("since"),
                             QStringLiteral("Com --archive: primeiro dia de abate considerado "
                                            "(padrão: uma semana antes de hoje)."),
                             QStringLiteral("data")};
    QCommandLineOption graceHours{
        QStringLiteral("grace-hours"),
        QStringLiteral("Com --archive: horas, contadas do fim do dia seguinte ao abate, até um "
                       "dia ainda em coleta ser arquivado como incompleto (padrão 48)."),
        QStringLiteral("horas"), QStringLiteral("48")};

    QList<QCommandLineOption> all() const { return {archive, listPending, since, graceHours}; }
};

// The filing's choices from a parsed command line, empty when --archive was not given.
// Throws BatchError (kBadChoice) for a bad date or number, a filing option without
// --archive, or --archive with an option of a single register or of the summary (the filing
// chooses its lines and days itself and writes the whole register).
std::optional<FilingChoices> filingChoicesFrom(const QCommandLineParser& parser,
                                               const FilingOptions& options);

} // namespace batch
