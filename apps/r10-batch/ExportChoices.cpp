#include "apps/r10-batch/ExportChoices.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace batch {

void addExportOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("out"),
                      QStringLiteral("PDF file to write (replaced if it exists)."),
                      QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("pdfa"), QStringLiteral("Write the PDF as PDF/A-1b, for archiving.")});
    parser.addOption({QStringLiteral("xlsx"),
                      QStringLiteral("Also (or only) write the selection as an .xlsx workbook."),
                      QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("csv"),
         QStringLiteral("Also (or only) write the readings as CSV (UTF-8, ';' and ',')."),
         QStringLiteral("file")});
}

std::optional<QString> readExportOptions(const QCommandLineParser& parser, ExportChoices& choices) {
    choices.pdf = parser.value(QStringLiteral("out"));
    choices.pdfa = parser.isSet(QStringLiteral("pdfa"));
    choices.xlsx = parser.value(QStringLiteral("xlsx"));
    choices.csv = parser.value(QStringLiteral("csv"));
    for (const char* option : {"out", "xlsx", "csv"})
        if (parser.isSet(QString::fromLatin1(option)) &&
            parser.value(QString::fromLatin1(option)).isEmpty())
            return QStringLiteral("--%1 takes a file name").arg(QLatin1String(option));
    if (!choices.any())
        return QStringLiteral("give the file to write with --out FILE.pdf, --xlsx FILE or "
                              "--csv FILE");
    if (choices.pdfa && choices.pdf.isEmpty())
        return QStringLiteral("--pdfa needs the PDF file with --out FILE");
    // Two outputs into one file would leave only the last of them.
    const QString files[] = {choices.pdf, choices.xlsx, choices.csv};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (!files[i].isEmpty() &&
                QFileInfo(files[i]).absoluteFilePath() == QFileInfo(files[j]).absoluteFilePath())
                return QStringLiteral("two outputs name the same file: %1").arg(files[i]);
    return std::nullopt;
}

} // namespace batch
