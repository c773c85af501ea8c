#include "platform/reporting/PrintChoices.h"

#include <QFileInfo>
#include <QSettings>

namespace rpt::printChoices {
namespace {

QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("r10ph"),
                     QStringLiteral("impressao"));
}

const QString kToFile = QStringLiteral("arquivo/imprimirParaArquivo");
const QString kFileType = QStringLiteral("arquivo/tipo");
const QString kFileName = QStringLiteral("arquivo/nome");

} // namespace

void recall(PrintSettings& proposal) {
    const QSettings settings = store();
    if (settings.contains(kToFile))
        proposal.toFile = settings.value(kToFile).toBool();
    if (settings.contains(kFileType)) {
        const QString type = settings.value(kFileType).toString();
        if (type == QLatin1String("pdf"))
            proposal.fileType = FileType::Pdf;
        else if (type == QLatin1String("raf"))
            proposal.fileType = FileType::Archive;
        else if (type == QLatin1String("pdfa"))
            proposal.fileType = FileType::PdfA;
    }
    const QString name = settings.value(kFileName).toString();
    if (!name.isEmpty() && QFileInfo(QFileInfo(name).absolutePath()).isDir())
        proposal.fileName = withFileSuffix(name, proposal.fileType);
}

void remember(const PrintSettings& chosen) {
    QSettings settings = store();
    settings.setValue(kToFile, chosen.toFile);
    // A report's own exporters may not be there next time: their files are not recalled.
    if (chosen.fileType == FileType::Export)
        return;
    settings.setValue(kFileType, chosen.fileType == FileType::Archive ? QStringLiteral("raf")
                                 : chosen.fileType == FileType::PdfA  ? QStringLiteral("pdfa")
                                                                      : QStringLiteral("pdf"));
    if (!chosen.fileName.isEmpty())
        settings.setValue(kFileName, expandFileName(chosen.fileName));
    settings.sync();
}

} // namespace rpt::printChoices
