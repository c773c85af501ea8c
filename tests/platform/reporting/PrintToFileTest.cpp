/*
 * Checks printing to a file from the dialog's side: which file is proposed, how a typed name gets
 * its suffix, what the keyboard does, and what is remembered or written afterwards. The fixture
 * moves the home and settings folders to a temporary one and clears the dialog's static hooks
 * around the test body, so neither the user's real files nor an earlier test's lambdas take part.
 * Some tests drive a real dialog through the object names of its widgets. Others install an answer
 * hook, which stands in for the user in printWithDialog by turning the proposed settings into the
 * chosen ones.
 */
#include "SampleReport.h"
#include "TestSupport.h"
#include "platform/reporting/PrintChoices.h"
#include "platform/reporting/PrintDialog.h"
#include "platform/reporting/Printing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace rpt {
namespace {

// A private home and configuration folder for each test: the folders the defaults and the
// remembered choices live in.
class PrintToFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Read before the lines below overwrite them; TearDown has no other source for the old
        // values.
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        // Qt keeps this path for the whole process, apart from the environment variable, so it is
        // pointed at the new folder for each test.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           home.filePath(QStringLiteral(".config")));
        PrintDialog::setAnswerHook({});
        PrintDialog::setFileChooser({});
    }
    void TearDown() override {
        // The hooks are static and the tests' lambdas capture locals by reference. Those locals
        // are gone by now, so a hook left in place would refer to dead objects.
        PrintDialog::setAnswerHook({});
        PrintDialog::setFileChooser({});
        qputenv("HOME", savedHome);
        // qgetenv gives an empty array for an unset variable. Writing that back would leave the
        // variable set but empty, so it is removed instead.
        if (savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    // Deletes the folder with its content when the fixture is destroyed, which gtest does after
    // TearDown.
    QTemporaryDir home;
    QByteArray savedHome;
    QByteArray savedConfig;
};

TEST_F(PrintToFile, TheDefaultFileLiesInAFolderThatExists) {
    // No documents folder: the home folder stands in.
    EXPECT_EQ(documentsFolder(), home.path());
    const QString proposed = defaultPrintSettings(OutputOptions{}).fileName;
    EXPECT_EQ(proposed, home.filePath(QStringLiteral("Report.pdf")));
    // The inner QFileInfo cuts the name off and the outer one looks at the folder that is left, so
    // the report file itself need not exist.
    EXPECT_TRUE(QFileInfo(QFileInfo(proposed).path()).isDir());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    // The same call now answers differently: the folder is looked up at the call, not kept from
    // the first one.
    EXPECT_EQ(documentsFolder(), home.filePath(QStringLiteral("Documents")));
}

// The suffix follows the file type, is not doubled, and is looked for in the last part of the path
// only: the dot in /srv/r10.d/registro belongs to the folder, so .pdf is still added. A name of
// blanks becomes empty rather than a file called .pdf.
TEST_F(PrintToFile, ANameWithoutItsSuffixGetsIt) {
    struct Case {
        const char* typed;
        FileType type;
        const char* written;
    };
    for (const Case& c : {Case{"/srv/r10/registro", FileType::Pdf, "/srv/r10/registro.pdf"},
                          Case{"/srv/r10/registro", FileType::Archive, "/srv/r10/registro.raf"},
                          Case{"/srv/r10/registro.pdf", FileType::Pdf, "/srv/r10/registro.pdf"},
                          Case{"/srv/r10.d/registro", FileType::Pdf, "/srv/r10.d/registro.pdf"},
                          Case{"  ", FileType::Pdf, ""}})
        EXPECT_EQ(withFileSuffix(QString::fromUtf8(c.typed), c.type), QString::fromUtf8(c.written))
            << c.typed;

    OutputOptions options;
    PrintDialog dialog(defaultPrintSettings(options), options, 3, 1);
    // The widgets are found by object name, so renaming one in the dialog makes findChild return
    // null here.
    dialog.findChild<QCheckBox*>(QStringLiteral("chkArquivo"))->setChecked(true);
    dialog.findChild<QLineEdit*>(QStringLiteral("edtArquivo"))
        ->setText(home.filePath(QStringLiteral("registro")));
    // The suffix is expected from settings() at once, without the dialog having been shown or
    // accepted.
    EXPECT_EQ(dialog.settings().fileName, home.filePath(QStringLiteral("registro.pdf")));
}

// Qt makes a push button in a QDialog auto-default, so Enter would click it while it has the focus
// and open the chooser again. The two passes press Enter with the focus where the dialog leaves
// it, and with the focus put back on the button.
TEST_F(PrintToFile, EnterAfterTheChooserAcceptsTheDialog) {
    int chooserCalls = 0;
    PrintDialog::setFileChooser([&](QWidget*, const QString&, const QString&) {
        ++chooserCalls;
        // Returned without a suffix; the field is expected to show escolhido.pdf.
        return home.filePath(QStringLiteral("escolhido"));
    });
    OutputOptions options;
    PrintSettings proposed = defaultPrintSettings(options);
    proposed.toFile = true;
    for (bool focusOnBrowse : {false, true}) {
        // Each pass needs a new dialog, because Enter closes this one with a result.
        PrintDialog dialog(proposed, options, 3, 1);
        dialog.show();
        dialog.activateWindow();
        // QApplication::focusWidget() is null until one of the application's windows is active,
        // and the Enter below is sent to that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* browse = dialog.findChild<QPushButton*>(QStringLiteral("btnProcurar"));
        ASSERT_NE(browse, nullptr);
        browse->setFocus();
        QTest::keyClick(browse, Qt::Key_Space); // opens the chooser from the keyboard
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtArquivo"))->text(),
                  home.filePath(QStringLiteral("escolhido.pdf")));
        if (focusOnBrowse)
            browse->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << focusOnBrowse;
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(chooserCalls, 2); // Enter never opened the chooser again
}

TEST_F(PrintToFile, TheLastChoicesAreRememberedForTheUser) {
    PrintSettings untouched = defaultPrintSettings(OutputOptions{});
    PrintSettings proposal = untouched;
    // recall changes the proposal in place and must leave it alone while there is no settings
    // file.
    printChoices::recall(proposal); // nothing remembered yet
    EXPECT_EQ(proposal.toFile, untouched.toFile);
    EXPECT_EQ(proposal.fileName, untouched.fileName);

    const QString folder = home.filePath(QStringLiteral("registros"));
    // Only the folder is made, not dia.raf: recall is expected to accept a file that does not
    // exist yet as long as its folder does.
    ASSERT_TRUE(QDir().mkpath(folder));
    PrintSettings chosen = untouched;
    chosen.toFile = true;
    chosen.fileType = FileType::Archive;
    chosen.fileName = folder + QStringLiteral("/dia.raf");
    printChoices::remember(chosen);
    // Looked for straight after remember returns, so the choices must have reached the disk by
    // then.
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".config/r10ph/impressao.ini"))));

    proposal = untouched;
    printChoices::recall(proposal);
    EXPECT_TRUE(proposal.toFile);
    EXPECT_EQ(proposal.fileType, FileType::Archive);
    EXPECT_EQ(proposal.fileName, folder + QStringLiteral("/dia.raf"));

    // The folder is gone: the proposal keeps its own (existing) file.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The choices are taken one by one: the stored name is dropped, yet printing to a file is
    // still recalled.
    proposal = untouched;
    printChoices::recall(proposal);
    EXPECT_TRUE(proposal.toFile);
    EXPECT_EQ(proposal.fileName, untouched.fileName);
}

TEST_F(PrintToFile, TheStatusLineEndsWithWhereTheFileWent) {
    test::SampleReport sample(1, {20});
    const Document& doc = sample.report.generate();
    const QString pdf = home.filePath(QStringLiteral("saida"));
    PrintDialog::setAnswerHook([&](const PrintSettings& p) -> std::optional<PrintSettings> {
        PrintSettings chosen = p;
        chosen.toFile = true;
        // The proposed type is PDF here, so saida becomes saida.pdf.
        chosen.fileName = withFileSuffix(pdf, chosen.fileType);
        return chosen;
    });
    QStringList status;
    ASSERT_TRUE(printWithDialog(doc, nullptr, 1, sample.report.outputOptions(),
                                [&](const QString& s) { status << s; }));
    // Fatal, because last() must not be called on an empty list.
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(), QStringLiteral("Arquivo gravado: %1.pdf").arg(pdf));
    EXPECT_TRUE(QFileInfo::exists(pdf + QStringLiteral(".pdf")));
}

TEST_F(PrintToFile, TheDialogOffersArchivalPdfAndTheReportsOwnFileTypes) {
    test::SampleReport sample(1, {20});
    const Document& doc = sample.report.generate();
    // Declared before options, whose export function holds a reference to it.
    QStringList exported;
    OutputOptions options = sample.report.outputOptions();
    options.exports.push_back(
        {QStringLiteral("Planilha Excel (*.xlsx)"), QStringLiteral("xlsx"),
         [&](const QString& file, const StatusCallback&) { exported << file; }});

    // The file types in the list, and what each one makes of a name typed without suffix.
    struct Case {
        const char* item;
        FileType type;
        int exportIndex;
        const char* written;
    };
    // In the order of the combo box. The built-in types carry -1; the added one is the first entry
    // of options.exports, hence 0.
    const Case cases[] = {
        {"Documento PDF (*.pdf)", FileType::Pdf, -1, "saida.pdf"},
        {"Documento PDF/A-1b para arquivamento (*.pdf)", FileType::PdfA, -1, "saida.pdf"},
        {"Arquivo de relatório (*.raf)", FileType::Archive, -1, "saida.raf"},
        {"Planilha Excel (*.xlsx)", FileType::Export, 0, "saida.xlsx"},
    };
    PrintDialog dialog(defaultPrintSettings(options), options, 1, 1);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkArquivo"))->setChecked(true);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("cbTipoArquivo"));
    // Fatal, since the loop indexes cases with the combo box's row.
    ASSERT_EQ(types->count(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < types->count(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(types->itemText(i), QString::fromUtf8(c.item));
        types->setCurrentIndex(i);
        // Typed anew in each round, so that the suffix comes from the type just selected and not
        // from the round before.
        dialog.findChild<QLineEdit*>(QStringLiteral("edtArquivo"))
            ->setText(home.filePath(QStringLiteral("saida")));
        const PrintSettings chosen = dialog.settings();
        EXPECT_EQ(chosen.fileType, c.type) << c.item;
        EXPECT_EQ(chosen.exportIndex, c.exportIndex) << c.item;
        EXPECT_EQ(chosen.fileName, home.filePath(QString::fromUtf8(c.written))) << c.item;
        // Pages are chosen for the page outputs only.
        EXPECT_EQ(dialog.findChild<QRadioButton*>()->isEnabled(), c.type != FileType::Export)
            << c.item;
    }

    // Choosing the report's own type hands it the file; no page is written.
    PrintDialog::setAnswerHook([&](const PrintSettings& p) -> std::optional<PrintSettings> {
        PrintSettings chosen = p;
        chosen.toFile = true;
        chosen.fileType = FileType::Export;
        chosen.exportIndex = 0;
        chosen.fileName = home.filePath(QStringLiteral("planilha.xlsx"));
        return chosen;
    });
    ASSERT_TRUE(printWithDialog(doc, nullptr, 1, options));
    // The export function above only notes the name. One entry shows that it was called once, and
    // the missing file below shows that nothing else wrote there.
    EXPECT_EQ(exported, QStringList{home.filePath(QStringLiteral("planilha.xlsx"))});
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("planilha.xlsx"))));

    // Archival PDF: the same pages, identified as PDF/A-1b.
    PrintDialog::setAnswerHook([&](const PrintSettings& p) -> std::optional<PrintSettings> {
        PrintSettings chosen = p;
        chosen.toFile = true;
        chosen.fileType = FileType::PdfA;
        chosen.fileName = home.filePath(QStringLiteral("arquivo.pdf"));
        return chosen;
    });
    ASSERT_TRUE(printWithDialog(doc, nullptr, 1, options));
    QFile pdf(home.filePath(QStringLiteral("arquivo.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Both marks are searched for in the raw bytes. The first can be found that way because
    // PDF/A-1 forbids compressing the metadata stream; the second depends on the exporter writing
    // no space between /S and its value.
    EXPECT_TRUE(bytes.contains("pdfaid:part=\"1\""));
    EXPECT_TRUE(bytes.contains("/S/GTS_PDFA1"));
}

} // namespace
} // namespace rpt
