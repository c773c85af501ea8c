#include "platform/reporting/PrintDialog.h"
#include "platform/reporting/Printing.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rpt {
namespace {

// Yesterday's register lies in the folder; each case prints to a file one way or another.
class PrintOverwrite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QFile old(path("Report.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF ontem");
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pasta.pdf")));
        PrintDialog::setFileChooser({});
    }
    void TearDown() override { PrintDialog::setFileChooser({}); }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
};

struct Case {
    const char* name;
    const char* typed;  // the name in the box when OK is pressed (nullptr: the proposal's)
    const char* chosen; // what the "..." chooser returned before (nullptr: not used)
    bool asked;
};

TEST_F(PrintOverwrite, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    const Case cases[] = {
        // The proposal (the remembered or default name) accepted with OK.
        {"ProposedNameAccepted", nullptr, nullptr, true},
        {"TypedName", "Report.pdf", nullptr, true},
        {"TypedWithoutSuffix", "Report", nullptr, true},
        {"NewFile", "hoje.pdf", nullptr, false},
        // The system's chooser asked about the very file it returned.
        {"ChosenInTheChooser", nullptr, "Report.pdf", false},
        // It asked about "Report"; the file written is another one.
        {"ChosenWithoutSuffix", nullptr, "Report", true},
        // Chosen, then the name typed over: nobody asked about this one.
        {"ChosenThenRetyped", "Report.pdf", "hoje.pdf", true},
        // A folder is no file to replace (the print reports it).
        {"AFolder", "pasta.pdf", nullptr, false},
    };
    OutputOptions options;
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? " answered yes" : " answered no"));
            PrintSettings proposed = defaultPrintSettings(options);
            proposed.toFile = true;
            proposed.fileName = path("Report.pdf");
            PrintDialog dialog(proposed, options, 3, 1);
            dialog.findChild<QCheckBox*>(QStringLiteral("chkArquivo"))->setChecked(true);
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("edtArquivo"));
            if (c.chosen) {
                PrintDialog::setFileChooser(
                    [&](QWidget*, const QString&, const QString&) { return path(c.chosen); });
                dialog.findChild<QPushButton*>(QStringLiteral("btnProcurar"))->click();
            }
            if (c.typed)
                name->setText(path(c.typed));

            ui::QuestionRecorder questions(yes);
            dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();

            ASSERT_EQ(questions.questions().size(), c.asked ? 1u : 0u);
            if (c.asked) {
                const QString question = questions.questions().front().text;
                EXPECT_TRUE(question.contains(dialog.settings().fileName))
                    << question.toStdString();
                EXPECT_EQ(dialog.result(), yes ? QDialog::Accepted : QDialog::Rejected);
            } else {
                EXPECT_EQ(dialog.result(), QDialog::Accepted);
            }
        }
    }
    // Nothing was written by asking.
    QFile old(path("Report.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("%PDF ontem"));
}

} // namespace
} // namespace rpt
