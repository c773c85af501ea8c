/*
 * Declares the command line's output options and turns the parsed values into ExportChoices.
 * addExportOptions must run before the parser parses, readExportOptions after it. The checks go
 * from a single option to combinations, and the first problem found is returned as a message for
 * the user.
 */
#include "apps/r10-batch/ExportChoices.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace batch {

void addExportOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("out"),
                      QStringLiteral("Arquivo PDF a gravar (substituído se existir)."),
                      QStringLiteral("arquivo")});
    // Without a value name this option is a plain switch, so it is read back with isSet instead of
    // value.
    parser.addOption(
        {QStringLiteral("pdfa"), QStringLiteral("Grava o PDF como PDF/A-1b, para arquivamento.")});
    parser.addOption({QStringLiteral("xlsx"),
                      QStringLiteral("Grava também (ou só) a seleção como planilha .xlsx."),
                      QStringLiteral("arquivo")});
    parser.addOption({QStringLiteral("csv"),
                      QStringLiteral("Grava também (ou só) as leituras em CSV (UTF-8, ';' e ',')."),
                      QStringLiteral("arquivo")});
}

std::optional<QString> readExportOptions(const QCommandLineParser& parser, ExportChoices& choices) {
    // The choices are filled before any check, so they hold the rejected values when a message is
    // returned.
    choices.pdf = parser.value(QStringLiteral("out"));
    choices.pdfa = parser.isSet(QStringLiteral("pdfa"));
    choices.xlsx = parser.value(QStringLiteral("xlsx"));
    choices.csv = parser.value(QStringLiteral("csv"));
    // An option not given also reads as empty, hence isSet: otherwise an empty --out beside a good
    // --csv would be dropped silently.
    for (const char* option : {"out", "xlsx", "csv"})
        if (parser.isSet(QString::fromLatin1(option)) &&
            parser.value(QString::fromLatin1(option)).isEmpty())
            return QStringLiteral("--%1: informe o nome do arquivo").arg(QLatin1String(option));
    if (!choices.any())
        return QStringLiteral("informe o arquivo a gravar com --out ARQUIVO.pdf, --xlsx ARQUIVO ou "
                              "--csv ARQUIVO");
    if (choices.pdfa && choices.pdf.isEmpty())
        return QStringLiteral("--pdfa precisa do arquivo PDF em --out ARQUIVO");
    // Two outputs into one file would leave only the last of them.
    const QString files[] = {choices.pdf, choices.xlsx, choices.csv};
    // Compares each pair once. Absolute paths make "r.csv" and "/data/r.csv" equal when the
    // current folder is /data; symbolic links are not resolved.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (!files[i].isEmpty() &&
                QFileInfo(files[i]).absoluteFilePath() == QFileInfo(files[j]).absoluteFilePath())
                return QStringLiteral("duas saídas gravariam o mesmo arquivo: %1").arg(files[i]);
    return std::nullopt;
}

} // namespace batch
