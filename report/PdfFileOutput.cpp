#include "report/PdfFileOutput.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/Renderer.h"
#include "platform/ui/FileErrors.h"
#include "report/ppRelatorio.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace report {

PdfFileOutput::PdfFileOutput(QString fileName, Progress progress)
    : fileName_(std::move(fileName)), progress_(std::move(progress)) {}

PdfFileOutput::~PdfFileOutput() = default;

void PdfFileOutput::write(TF_RMapaRegistroPHV6& window) {
    if (!layout_ || &layout_->window() != &window)
        layout_ = std::make_unique<RelatorioLayout>(window);
    rpt::Report& report = layout_->ppRelatorio;
    QMetaObject::Connection status;
    if (progress_)
        status = QObject::connect(&report, &rpt::Report::statusChanged,
                                  [this](const QString& text) { progress_(text); });
    struct Disconnect {
        QMetaObject::Connection& c;
        ~Disconnect() { QObject::disconnect(c); }
    } disconnect{status};
    const rpt::Document& document = report.generate();

    // The temporary file lives in the target's folder so the final rename stays on one
    // file system and replaces an older register in one step.
    const QFileInfo target(fileName_);
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!part.open())
        throw rpt::Error(
            QStringLiteral("Não foi possível criar o arquivo \"%1\": %2.")
                .arg(fileName_, ui::fileFailureReason(fileName_, ui::FileAccess::Write)));
    part.close();
    rpt::exportPdf(document, part.fileName(), {}, progress_);
    // Readable like any file the user creates (the temporary file starts owner-only).
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), error);
    if (error)
        throw rpt::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                             .arg(fileName_, QString::fromStdString(error.message())));
    part.setAutoRemove(false);
    pageCount_ = document.pageCount();
}

} // namespace report
