#include "platform/reporting/PrintDialog.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/PrintChoices.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rpt {

namespace {

PrintDialog::AnswerHook& answerHook() {
    static PrintDialog::AnswerHook hook;
    return hook;
}

PrintDialog::FileChooser& fileChooser() {
    static PrintDialog::FileChooser chooser;
    return chooser;
}

constexpr int kExportRole = Qt::UserRole + 1;

QString withSuffix(const QString& name, const QString& suffix) {
    QFileInfo info(name);
    if (name.isEmpty())
        return name;
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + suffix;
}

} // namespace

bool PrintDialog::hasScreen() {
    const QString platform = QGuiApplication::platformName();
    return QGuiApplication::instance() && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

void PrintDialog::setAnswerHook(AnswerHook hook) {
    answerHook() = std::move(hook);
}

std::optional<PrintSettings> PrintDialog::ask(QWidget* parent, const PrintSettings& proposed,
                                              const OutputOptions& options, int pageCount,
                                              int currentPage) {
    if (answerHook())
        return answerHook()(proposed);
    if (!hasScreen()) {
        // Nobody can answer a dialog without a screen: the output goes to the default file.
        PrintSettings toFile = proposed;
        toFile.toFile = true;
        return toFile;
    }
    // The user finds the last print's file choices again.
    PrintSettings recalled = proposed;
    printChoices::recall(recalled);
    PrintDialog dialog(recalled, options, pageCount, currentPage, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    printChoices::remember(dialog.settings());
    return dialog.settings();
}

void PrintDialog::setFileChooser(FileChooser chooser) {
    fileChooser() = std::move(chooser);
}

PrintDialog::PrintDialog(const PrintSettings& proposed, const OutputOptions& options, int pageCount,
                         int currentPage, QWidget* parent)
    : QDialog(parent), options_(options), pageCount_(pageCount), proposed_(proposed) {
    setObjectName(QStringLiteral("PrintDialog"));
    setWindowTitle(QStringLiteral("Imprimir"));

    auto* printerBox = new QGroupBox(QStringLiteral("Impressora"), this);
    printer_ = new QComboBox(printerBox);
    printer_->setObjectName(QStringLiteral("cbImpressora"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    printer_->addItems(printers);
    const QString wanted =
        proposed.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : proposed.printerName;
    if (const int i = printer_->findText(wanted); i >= 0)
        printer_->setCurrentIndex(i);
    auto* printerLayout = new QVBoxLayout(printerBox);
    printerLayout->addWidget(printer_);

    auto* rangeBox = new QGroupBox(QStringLiteral("Intervalo de páginas"), this);
    all_ = new QRadioButton(QStringLiteral("Todas"), rangeBox);
    all_->setObjectName(QStringLiteral("rbTodas"));
    current_ = new QRadioButton(QStringLiteral("Página atual"), rangeBox);
    current_->setObjectName(QStringLiteral("rbPaginaAtual"));
    list_ = new QRadioButton(QStringLiteral("Páginas:"), rangeBox);
    list_->setObjectName(QStringLiteral("rbPaginas"));
    pages_ = new QLineEdit(proposed.range.list, rangeBox);
    pages_->setObjectName(QStringLiteral("edtPaginas"));
    pages_->setPlaceholderText(QStringLiteral("1-3, 5"));
    current_->setEnabled(pageCount > 0 && currentPage > 0);
    proposed_.range.current = currentPage;
    switch (proposed.range.kind) {
    case PageRange::Kind::All:
        all_->setChecked(true);
        break;
    case PageRange::Kind::Current:
        (current_->isEnabled() ? current_ : all_)->setChecked(true);
        break;
    case PageRange::Kind::List:
        list_->setChecked(true);
        break;
    }
    auto* rangeLayout = new QVBoxLayout(rangeBox);
    rangeLayout->addWidget(all_);
    rangeLayout->addWidget(current_);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list_);
    listRow->addWidget(pages_);
    rangeLayout->addLayout(listRow);

    auto* copiesBox = new QGroupBox(QStringLiteral("Cópias"), this);
    copies_ = new QSpinBox(copiesBox);
    copies_->setObjectName(QStringLiteral("edtCopias"));
    copies_->setRange(1, 999);
    copies_->setValue(std::max(1, proposed.copies));
    collate_ = new QCheckBox(QStringLiteral("Agrupar"), copiesBox);
    collate_->setObjectName(QStringLiteral("chkAgrupar"));
    collate_->setChecked(proposed.collate);
    auto* copiesLayout = new QFormLayout(copiesBox);
    copiesLayout->addRow(QStringLiteral("Número de cópias:"), copies_);
    copiesLayout->addRow(collate_);

    auto* fileBox = new QGroupBox(QStringLiteral("Arquivo"), this);
    toFile_ = new QCheckBox(QStringLiteral("Imprimir para arquivo"), fileBox);
    toFile_->setObjectName(QStringLiteral("chkArquivo"));
    toFile_->setChecked(proposed.toFile || printers.isEmpty());
    fileType_ = new QComboBox(fileBox);
    fileType_->setObjectName(QStringLiteral("cbTipoArquivo"));
    fileType_->addItem(QStringLiteral("Documento PDF (*.pdf)"), int(FileType::Pdf));
    fileType_->addItem(QStringLiteral("Documento PDF/A-1b para arquivamento (*.pdf)"),
                       int(FileType::PdfA));
    if (options.allowPrintToArchive)
        fileType_->addItem(QStringLiteral("Arquivo de relatório (*.raf)"), int(FileType::Archive));
    for (size_t i = 0; i < options.exports.size(); ++i) {
        fileType_->addItem(options.exports[i].label, int(FileType::Export));
        fileType_->setItemData(fileType_->count() - 1, int(i), kExportRole);
    }
    int proposedItem = 0;
    for (int i = 0; i < fileType_->count(); ++i)
        if (fileType_->itemData(i).toInt() == int(proposed.fileType) &&
            (proposed.fileType != FileType::Export ||
             fileType_->itemData(i, kExportRole).toInt() == proposed.exportIndex))
            proposedItem = i;
    fileType_->setCurrentIndex(proposedItem);
    fileName_ = new QLineEdit(proposed.fileName, fileBox);
    fileName_->setObjectName(QStringLiteral("edtArquivo"));
    auto* browse = new QPushButton(QStringLiteral("..."), fileBox);
    browse->setObjectName(QStringLiteral("btnProcurar"));
    browse->setAccessibleName(QStringLiteral("Escolher o arquivo"));
    browse->setToolTip(QStringLiteral("Escolher o arquivo"));
    // Enter accepts the dialog wherever the focus is, also right after the chooser closed.
    browse->setAutoDefault(false);
    browse->setObjectName(QStringLiteral("btnProcurar"));
    auto* fileLayout = new QFormLayout(fileBox);
    fileLayout->addRow(toFile_);
    fileLayout->addRow(QStringLiteral("Tipo:"), fileType_);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(fileName_);
    nameRow->addWidget(browse);
    fileLayout->addRow(QStringLiteral("Nome:"), nameRow);
    fileBox->setVisible(options.allowPrintToFile);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("lblErro"));
    error_->setStyleSheet(QStringLiteral("color: #b00000"));
    error_->hide();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrintDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(rangeBox);
    layout->addWidget(copiesBox);
    layout->addWidget(fileBox);
    layout->addWidget(error_);
    layout->addWidget(buttons);

    connect(toFile_, &QCheckBox::toggled, this, &PrintDialog::updateEnabled);
    connect(list_, &QRadioButton::toggled, this, &PrintDialog::updateEnabled);
    connect(fileType_, &QComboBox::currentIndexChanged, this, &PrintDialog::fileTypeChanged);
    connect(browse, &QPushButton::clicked, this, &PrintDialog::browse);
    updateEnabled();
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::updateEnabled() {
    const bool file = toFile_->isChecked();
    printer_->setEnabled(!file && printer_->count() > 0);
    fileType_->setEnabled(file);
    fileName_->setEnabled(file);
    // A report's own file type writes the whole selection from its data, not pages.
    const bool pages =
        !file || static_cast<FileType>(fileType_->currentData().toInt()) != FileType::Export;
    all_->setEnabled(pages);
    current_->setEnabled(pages && pageCount_ > 0 && proposed_.range.current > 0);
    list_->setEnabled(pages);
    pages_->setEnabled(pages && list_->isChecked());
    copies_->setEnabled(!file);
    collate_->setEnabled(!file);
}

void PrintDialog::fileTypeChanged() {
    const auto type = static_cast<FileType>(fileType_->currentData().toInt());
    const QString suffix = fileSuffix(settings(), options_);
    const QString defaultName = type == FileType::Archive
                                    ? expandFileName(options_.archiveFileName)
                                    : withSuffix(expandFileName(options_.textFileName), suffix);
    // A name still at one of the defaults follows the type; one the user typed only
    // changes its extension.
    const QString current = fileName_->text();
    const QString textDefault = expandFileName(options_.textFileName);
    bool atDefault = current.isEmpty() || current == textDefault ||
                     current == expandFileName(options_.archiveFileName);
    for (const FileExport& e : options_.exports)
        atDefault = atDefault || current == withSuffix(textDefault, e.suffix);
    if (atDefault)
        fileName_->setText(defaultName);
    else
        fileName_->setText(withSuffix(current, suffix));
    updateEnabled();
}

void PrintDialog::browse() {
    const QString suffix = fileSuffix(settings(), options_);
    const QString name =
        fileChooser() ? fileChooser()(this, fileName_->text(), fileType_->currentText())
                      : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como"),
                                                     fileName_->text(), fileType_->currentText());
    if (!name.isEmpty()) {
        fileName_->setText(withSuffix(name, suffix));
        confirmedName_ = name;
    }
    // Back in the name, so that Enter now accepts the dialog with the chosen file.
    fileName_->setFocus(Qt::OtherFocusReason);
}

PrintSettings PrintDialog::settings() const {
    PrintSettings s = proposed_;
    s.printerName = printer_->currentText();
    s.range.kind = all_->isChecked()       ? PageRange::Kind::All
                   : current_->isChecked() ? PageRange::Kind::Current
                                           : PageRange::Kind::List;
    s.range.list = pages_->text();
    s.copies = copies_->value();
    s.collate = collate_->isChecked();
    s.toFile = toFile_->isChecked();
    s.fileType = static_cast<FileType>(fileType_->currentData().toInt());
    s.exportIndex = s.fileType == FileType::Export
                        ? fileType_->itemData(fileType_->currentIndex(), kExportRole).toInt()
                        : -1;
    // A name typed without its type's suffix gets it: the file is found and opened by it.
    const QString name = fileName_->text().trimmed();
    s.fileName = name.isEmpty() || !QFileInfo(name).suffix().isEmpty()
                     ? name
                     : name + QLatin1Char('.') + fileSuffix(s, options_);
    return s;
}

void PrintDialog::accept() {
    const PrintSettings s = settings();
    QString problem;
    if (s.range.kind == PageRange::Kind::List) {
        try {
            // Without a generated document only the form of the list can be checked.
            s.range.pages(pageCount_ > 0 ? pageCount_ : 1000000);
        } catch (const Error& e) {
            problem = e.message();
        }
    }
    if (problem.isEmpty() && s.toFile && s.fileName.isEmpty())
        problem = QStringLiteral("Informe o nome do arquivo.");
    if (problem.isEmpty() && !s.toFile && printer_->count() == 0)
        problem = QStringLiteral("Nenhuma impressora instalada: imprima para arquivo.");
    if (!problem.isEmpty()) {
        error_->setText(problem);
        error_->show();
        return;
    }
    if (s.toFile && !replaceAllowed(s.fileName)) {
        // Another name, then: the box is where it is typed.
        fileName_->setFocus(Qt::OtherFocusReason);
        fileName_->selectAll();
        return;
    }
    QDialog::accept();
}

bool PrintDialog::replaceAllowed(const QString& fileName) {
    // A proposed name (the remembered one, the default) is accepted with a single OK: the
    // file it names may be yesterday's register.
    if (!QFileInfo(fileName).isFile() || fileName == confirmedName_)
        return true;
    return ui::askYesNo(
        QStringLiteral("O arquivo %1 já existe.\nDeseja substituí-lo?").arg(fileName));
}

} // namespace rpt
