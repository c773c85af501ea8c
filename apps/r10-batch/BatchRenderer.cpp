#include "apps/r10-batch/BatchRenderer.h"

#include "export/SpreadsheetOutput.h"
#include "platform/db/UserAction.h"
#include "report/IntegerText.h"
#include "report/PdfFileOutput.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "report/WindowControls.h"

#include <QPlainTextEdit>
#include <exception>
#include <memory>
#include <vector>

namespace batch {

namespace {

// Stops the window's view before anything is written when the selection has no opening:
// an empty register filed by a scheduler would look like a day without readings. Otherwise
// writes each file asked for from the same open selection.
class NonEmptyOutput : public report::ReportOutput {
public:
    NonEmptyOutput(const report::TF_RMapaRegistroPHV6& window, const ExportChoices& files,
                   const Progress& progress)
        : window_(window) {
        if (!files.pdf.isEmpty())
            pdf_ = std::make_unique<report::PdfFileOutput>(files.pdf, progress, files.pdfa);
        if (!files.xlsx.isEmpty())
            sheets_.push_back(std::make_unique<exporting::SpreadsheetOutput>(
                files.xlsx, exporting::SpreadsheetFormat::Xlsx));
        if (!files.csv.isEmpty())
            sheets_.push_back(std::make_unique<exporting::SpreadsheetOutput>(
                files.csv, exporting::SpreadsheetFormat::Csv));
    }
    void preview(report::ReportSource& source) override {
        openings_ = source.dataSets().cds_Relatorio.recordCount();
        if (openings_ == 0)
            throw BatchError(
                kNothingToPrint,
                QStringLiteral("Nenhuma leitura de pH para a linha %1 no abate de "
                               "%2 com os filtros escolhidos; nenhum arquivo foi "
                               "gravado.")
                    .arg(window_.DBLookupComboBoxLinha->currentText(),
                         source.slaughterDate().toString(QStringLiteral("dd/MM/yyyy"))));
        if (pdf_)
            pdf_->preview(source);
        for (const auto& sheet : sheets_) {
            sheet->preview(source);
            readings_ = sheet->readingCount();
        }
    }
    void print(report::ReportSource& source) override { preview(source); }

    int openings() const { return openings_; }
    int pages() const { return pdf_ ? pdf_->pageCount() : 0; }
    int readings() const { return readings_; }

private:
    const report::TF_RMapaRegistroPHV6& window_; // names the chosen line in the refusal
    std::unique_ptr<report::PdfFileOutput> pdf_;
    std::vector<std::unique_ptr<exporting::SpreadsheetOutput>> sheets_;
    int openings_ = 0;
    int readings_ = 0;
};

QString availableLines(report::TF_RMapaRegistroPHV6& window) {
    QStringList lines;
    db::DataSet& set = window.DataSets.cds_LinhaProducao;
    for (int row = 0; row < set.recordCount(); ++row) {
        set.setRecNo(row + 1);
        lines << QStringLiteral("%1 (%2)").arg(
            set.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asString(),
            set.fieldByName(QStringLiteral("DESCRICAO")).asString());
    }
    return lines.isEmpty() ? QStringLiteral("nenhuma") : lines.join(QStringLiteral(", "));
}

void chooseLine(report::TF_RMapaRegistroPHV6& window, std::optional<double> line) {
    if (window.DataSets.cds_LinhaProducao.isEmpty())
        throw BatchError(kBadChoice,
                         QStringLiteral("Nenhuma linha de produção ativa para o usuário."));
    if (!line)
        return; // the window's own choice: the first line
    window.DBLookupComboBoxLinha->setKeyValue(*line);
    if (window.DBLookupComboBoxLinha->keyValue() != *line || *line == 0)
        throw BatchError(kBadChoice,
                         QStringLiteral("Linha de produção %1 não encontrada. "
                                        "Linhas disponíveis: %2.")
                             .arg(QString::number(*line, 'f', 0), availableLines(window)));
    // Choosing a line in the list reads that company's emission rule.
    window.DBLookupComboBoxLinhaCloseUp(window.DBLookupComboBoxLinha);
}

// Lots and chambers are numbers: the window would stop at the first bad line with the
// platform's conversion message; here the option is named as well.
void checkIntegers(const QStringList& entries, const char* option) {
    for (const QString& entry : entries) {
        try {
            report::StrToInt(entry);
        } catch (const std::exception& e) {
            throw BatchError(kBadChoice, QStringLiteral("%1: %2").arg(QLatin1String(option),
                                                                      QString::fromUtf8(e.what())));
        }
    }
}

} // namespace

RenderResult renderToPdf(const ReportChoices& choices, const QString& fileName,
                         const Progress& progress) {
    ExportChoices files;
    files.pdf = fileName;
    return render(choices, files, progress);
}

RenderResult render(const ReportChoices& choices, const ExportChoices& files,
                    const Progress& progress) {
    if (choices.situation < 0 || choices.situation > 2)
        throw BatchError(kBadChoice, QStringLiteral("Situação inválida: %1 (0 Conforme, 1 Não "
                                                    "Conforme, 2 Todas).")
                                         .arg(choices.situation));
    if (choices.slaughterDate && !choices.slaughterDate->isValid())
        throw BatchError(kBadChoice, QStringLiteral("Data do abate inválida."));
    checkIntegers(choices.lots, "--lots");
    checkIntegers(choices.chambers, "--chambers");

    // One register is one user action, as a click on the window's view button is: every
    // statement goes over the session it started with (a register is never made of two
    // sessions' rows), and what the action has read it does not read again (the legend's
    // rows, which a remote server's driver cannot tell unchanged, once instead of per chamber).
    const db::UserAction action;
    report::TF_RMapaRegistroPHV6 window;
    window.prepareShow(); // the defaults a showing sets: lines, today, "Todas", emission rule
    chooseLine(window, choices.line);
    if (choices.slaughterDate)
        window.cxDateEditDataAbate->setDate(*choices.slaughterDate);
    window.rgSituacao->setItemIndex(choices.situation);
    window.edtDestinos->setPlainText(choices.destinations.join(QLatin1Char('\n')));
    window.edtLote->setPlainText(choices.lots.join(QLatin1Char('\n')));
    window.edtCamara->setPlainText(choices.chambers.join(QLatin1Char('\n')));

    auto output = std::make_unique<NonEmptyOutput>(window, files, progress);
    NonEmptyOutput& written = *output;
    window.setReportOutput(std::move(output));
    window.B_VisualizaClick(window.B_Visualiza);
    return RenderResult{written.pages(), written.openings(), written.readings()};
}

} // namespace batch
