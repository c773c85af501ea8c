// The batch renderer end to end: choices in, PDF out, on the small plant of the window tests
// (line 70, slaughter day 15/12/2026, lots 3 and 4, chamber code 6 with one opening).
#include "apps/r10-batch/BatchRenderer.h"
#include "platform/db/UserAction.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/FaultInjection.h"
#include "tests/report/window/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <set>

namespace {

using namespace windowtest;

// Text of a PDF as pdftotext lays it out, sent to standard output by the final "-". A failure
// comes back as a text of its own instead of stopping the test, so the caller's check for an
// expected phrase fails and prints the reason.
QString pdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A file that is missing or can't be opened reads as empty, so callers compare with real contents
// and never with an empty array.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test the small plant, a fresh temporary folder and an output path in it. The folder
// goes away with the fixture, so files of one test can't reach another.
class Batch : public WindowFixture {
protected:
    void SetUp() override {
        // The base must run first: it prepares what the next line releases.
        WindowFixture::SetUp();
        window.reset(); // the renderer makes its own window
        ASSERT_TRUE(dir.isValid());
        out = dir.filePath(QStringLiteral("R10.pdf"));
    }

    // The smallest valid choices: lists and situation keep their defaults. Each call returns a new
    // object, so a test can change its copy freely.
    batch::ReportChoices dayOfTheFixture() const {
        batch::ReportChoices c;
        c.line = 70;
        c.slaughterDate = QDate(2026, 12, 15);
        return c;
    }

    QTemporaryDir dir;
    // Only a path; no file exists here until a test or the renderer writes one.
    QString out;
};

TEST_F(Batch, RendersTheChosenDayThroughTheWindow) {
    const batch::RenderResult result = batch::renderToPdf(dayOfTheFixture(), out);
    EXPECT_EQ(result.openings, 1);
    // With exactly one page, the "Página 1 de 1" looked for below is the right footer.
    ASSERT_EQ(result.pages, 1);
    const QString text = pdfText(out);
    for (const char* expected :
         {"Registro de pH em Meias Carcaças", "MATANÇA BOVINOS", "15/12/2026", "R10",
          "1 - RESFRIAMENTO 1", "Total de Meias Carcaças", "Página 1 de 1", "VERDALIS Software"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // No list given: every list line of the header says so.
    EXPECT_EQ(text.count(QStringLiteral("<Todas>")), 3) << text.toStdString();
    // No temporary file is left beside the register.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("R10.pdf")});
}

// A register is one user action, as a view from the window is: all of its statements go over
// the session it started with, and the legend's rows are read once, not once per chamber.
TEST_F(Batch, ARegisterIsOneUserAction) {
    // The callback notes the current action's id for each statement on the session's connection. A
    // set keeps different ids only, so one entry at the end means that one action covered them
    // all.
    std::set<std::uint64_t> actions;
    int statements = 0;
    session.connection().onStatement = [&](const QString&) {
        actions.insert(db::UserAction::current());
        ++statements;
    };
    batch::renderToPdf(dayOfTheFixture(), out);
    // The callback holds references to this test's local variables and must not stay on the
    // connection after they are gone.
    session.connection().onStatement = nullptr;
    // Shows that the callback saw a real run, not just a statement or two.
    EXPECT_GT(statements, 5);
    // This one must stop the test on failure, because the next line reads the first element, which
    // an empty set doesn't have.
    ASSERT_EQ(actions.size(), 1u);
    // Statements that all carried the id 0 would also leave a single entry, so 0 is ruled out
    // separately.
    EXPECT_NE(*actions.begin(), 0u);
}

TEST_F(Batch, ListsReachTheHeaderAndTheSelection) {
    batch::ReportChoices c = dayOfTheFixture();
    c.chambers = {QStringLiteral("6")};
    c.lots = {QStringLiteral("3"), QStringLiteral("4")};
    c.situation = 2;
    batch::renderToPdf(c, out);
    const QString text = pdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("Lote: 3, 4"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Câmara: 6"))) << text.toStdString();
    // The header has three list lines, as the test without lists counts; lots and chambers are now
    // filled in, so 3 - 2 = 1 still says "<Todas>".
    EXPECT_EQ(text.count(QStringLiteral("<Todas>")), 1) << text.toStdString();

    // A chamber that is not the opening's leaves nothing to print.
    c.chambers = {QStringLiteral("7")};
    try {
        // Another file name is needed because `out` already exists from the first run and could
        // not show whether this one wrote anything.
        batch::renderToPdf(c, dir.filePath(QStringLiteral("other.pdf")));
        ADD_FAILURE() << "a selection without openings was rendered";
    } catch (const batch::BatchError& e) {
        // Only BatchError is caught; another type of exception would leave the test and fail it.
        EXPECT_EQ(e.code(), batch::kNothingToPrint);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.pdf"))));
}

// Each case spoils one value of otherwise good choices and expects a matching code and message.
// The same old file stays in place through all the cases and must keep its contents after each.
TEST_F(Batch, BadChoicesStopAndLeaveTheOldFileAlone) {
    struct Case {
        const char* name;
        std::function<void(batch::ReportChoices&)> change;
        batch::ExitCode code;
        const char* message;
    };
    const Case cases[] = {
        {"unknown line", [](auto& c) { c.line = 99; }, batch::kBadChoice,
         "Linha de produção 99 não encontrada. Linhas disponíveis: "},
        {"inactive line", [](auto& c) { c.line = 73; }, batch::kBadChoice, "70 (MATANÇA BOVINOS)"},
        {"lot not a number",
         [](auto& c) {
             c.lots = {QStringLiteral("1"), QStringLiteral("x1")};
         },
         batch::kBadChoice, "--lots: "},
        {"chamber not a number", [](auto& c) { c.chambers = {QStringLiteral("2.5")}; },
         batch::kBadChoice, "--chambers: "},
        {"situation out of range", [](auto& c) { c.situation = 3; }, batch::kBadChoice,
         "Situação inválida"},
        {"invalid date", [](auto& c) { c.slaughterDate = QDate(); }, batch::kBadChoice,
         "Data do abate inválida"},
        {"day without openings", [](auto& c) { c.slaughterDate = QDate(2026, 12, 14); },
         batch::kNothingToPrint,
         "Nenhuma leitura de pH para a linha MATANÇA BOVINOS no abate de 14/12/2026"},
    };
    {
        // The inner block closes the file at its end, which flushes the text to disk before the
        // renderer runs.
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("yesterday's register");
    }
    for (const Case& k : cases) {
        // A fresh copy each time, so that one case's bad value doesn't carry over to the next.
        batch::ReportChoices c = dayOfTheFixture();
        k.change(c);
        try {
            batch::renderToPdf(c, out);
            ADD_FAILURE() << k.name << ": no error";
        } catch (const batch::BatchError& e) {
            EXPECT_EQ(e.code(), k.code) << k.name;
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(k.message)))
                << k.name << ": " << e.what();
        }
        // The old file is not rewritten between cases, so damage shows first under the name of the
        // case that did it.
        EXPECT_EQ(readAll(out), QByteArray("yesterday's register")) << k.name;
    }
    // A good run then replaces it.
    batch::renderToPdf(dayOfTheFixture(), out);
    EXPECT_TRUE(readAll(out).startsWith("%PDF"));
}

TEST_F(Batch, AFullDiskKeepsYesterdaysRegisterAndSaysSo) {
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("yesterday's register");
    }
    // The values put the fault at different points of the writing, so a failure at the very start
    // and one further on must end the same way.
    for (int n : {1, 2, 10, 50}) {
        SCOPED_TRACE(n);
        rpt::testing::failFileWriteAt(n);
        try {
            batch::renderToPdf(dayOfTheFixture(), out);
            ADD_FAILURE() << "reported success";
        } catch (const rpt::Error& e) {
            // Only the start of the message is fixed; the reason after the colon is left open.
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(out)))
                << e.what();
        }
        // The fault is set outside the fixture and would otherwise reach later writes, including
        // those of other tests.
        rpt::testing::failFileWriteAt(0);
        EXPECT_EQ(readAll(out), QByteArray("yesterday's register"));
        // Hidden files are listed too, so a partly written temporary file would be noticed even
        // under a dotted name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("R10.pdf")});
    }
}

// The program as a scheduler runs it: options, connection block file, exit code.
class BatchProgram : public Batch {
protected:
    struct Run {
        // -1 stays when the program did not finish in time, and -2 stands for an end by a signal;
        // other values are the program's own exit code.
        int exitCode = -1;
        QString stdOut, stdErr;
    };

    // Writes the block file, puts it in front of the given options and waits for the program. A
    // null `block`, which is what {} gives, means the session's own working block; an empty but
    // non-null one would be written as it is.
    Run run(QStringList args, const QByteArray& block = {}, bool privateBlock = true) {
        const QString blockFile = dir.filePath(QStringLiteral("block.txt"));
        QFile f(blockFile);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(block.isNull() ? session.block() : block);
        // Closed before the program starts, so the whole block is on disk when it is read.
        f.close();
        // The mode is set on each run, since a new file's mode depends on the umask and a second
        // run in the same test reuses the file. The exposed variant lets the group and others read
        // it, which the program must refuse.
        f.setPermissions(privateBlock ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Prepended in reverse: first the value, then the option, which gives "--block" followed
        // by the file.
        args.prepend(blockFile);
        args.prepend(QStringLiteral("--block"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is inherited. R10_CONFIG points to a file that is not
        // created, so settings of the machine running the tests stay out of the result.
        env.insert(QStringLiteral("R10_ROLE_PASSWORD"), kRolePassword);
        env.insert(QStringLiteral("R10_CONFIG"), dir.filePath(QStringLiteral("none.conf")));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("R10_BINARY_DIR") +
                    QStringLiteral("/apps/r10-batch/r10-batch"),
                args);
        Run r;
        if (!p.waitForFinished(120000)) {
            // The result still holds its initial -1, which no expected exit code in these tests
            // equals.
            p.kill();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
};

TEST_F(BatchProgram, WritesThePdfAndSaysSo) {
    // Here the date is written day first and the lots have a space after the comma, inside one
    // argument; the header must still show both lots.
    const Run r =
        run({QStringLiteral("--line"), QStringLiteral("70"), QStringLiteral("--date"),
             QStringLiteral("15/12/2026"), QStringLiteral("--situation"), QStringLiteral("todas"),
             QStringLiteral("--lots"), QStringLiteral("3, 4"), QStringLiteral("--out"), out});
    // Stops here on failure, with the program's error text, because the checks below need the PDF.
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdOut.contains(QStringLiteral("1 página(s), 1 abertura(s) de câmara")))
        << r.stdOut.toStdString();
    const QString text = pdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("1 - RESFRIAMENTO 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lote: 3, 4"))) << text.toStdString();
}

// One run writes three files, and standard output must report each by its path.
TEST_F(BatchProgram, WritesTheArchivalPdfAndTheSpreadsheetsOfOneRun) {
    const QString xlsx = dir.filePath(QStringLiteral("R10.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("R10.csv"));
    const Run r =
        run({QStringLiteral("--line"), QStringLiteral("70"), QStringLiteral("--date"),
             QStringLiteral("15/12/2026"), QStringLiteral("--pdfa"), QStringLiteral("--out"), out,
             QStringLiteral("--xlsx"), xlsx, QStringLiteral("--csv"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdOut.contains(out + QStringLiteral(": 1 página(s), 1 abertura(s) de câmara")))
        << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdOut.contains(xlsx + QStringLiteral(": "))) << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdOut.contains(csv + QStringLiteral(": "))) << r.stdOut.toStdString();
    const QByteArray pdf = readAll(out);
    // The search runs over the file's raw bytes, so the metadata must be stored uncompressed to be
    // found.
    EXPECT_TRUE(pdf.contains("pdfaid:part=\"1\"")) << "not PDF/A";
    EXPECT_TRUE(pdf.contains("MATANÇA BOVINOS - 15/12/2026</rdf:li>"));
    // An xlsx workbook is a ZIP archive, and these four bytes open its first entry.
    EXPECT_TRUE(readAll(xlsx).startsWith("PK\x03\x04"));
    // The fixture's opening prints no reading row: neither file has one, and the workbook
    // still has the opening's sheet.
    QProcess unzip;
    // With -p unzip sends the entry's contents to standard output, so nothing is unpacked into the
    // folder that the test would have to remove.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/workbook.xml")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_TRUE(unzip.readAllStandardOutput().contains("<sheet name=\"1 - RESFRIAMENTO 1\""));
    // The whole file is compared: the UTF-8 byte order mark, then the heading row and its CRLF.
    // The mark is a literal of its own; joined to the text, the C of "Câmara" would be read as
    // another hex digit of the last escape.
    EXPECT_EQ(readAll(csv), QByteArray("\xEF\xBB\xBF") +
                                QStringLiteral("Câmara;Abertura;Lote;Seq.;Banda;Habilitação;"
                                               "SISBOV;pH;Conforme Para;Motivo "
                                               "Desclassificação\r\n")
                                    .toUtf8());
    EXPECT_TRUE(r.stdOut.contains(csv + QStringLiteral(": 0 leitura(s), 1 abertura(s) de câmara")))
        << r.stdOut.toStdString();
}

// Runs the program once per case and checks the exit code, a fragment of the error output and that
// no register was left behind.
TEST_F(BatchProgram, ExitCodesTellWhatWentWrong) {
    struct Case {
        const char* name;
        QStringList args;
        QByteArray block;
        int code;
        const char* message;
        // Last and with a default, so that only the case about an exposed block has to give it.
        bool privateBlock = true;
    };
    // Holds a good line and a good date. Cases that spoil one of these leave `day` out, so that no
    // option is given twice. The date is in ISO form here, the second form the program takes.
    const QStringList day{QStringLiteral("--line"), QStringLiteral("70"), QStringLiteral("--date"),
                          QStringLiteral("2026-12-15")};
    const QStringList to{QStringLiteral("--out"), out};
    // Wrong options and an exposed block end in kBadChoice, a day without readings in
    // kNothingToPrint, and connection or writing failures in kFailed. The wrong password appears
    // three times to check three parts of one message. "nan" and "inf" are there because Qt's
    // number parsing accepts them, so a check that the text converts would not be enough.
    const Case cases[] = {
        {"no output file", day, {}, batch::kBadChoice, "--out ARQUIVO"},
        {"unknown option",
         day + QStringList{QStringLiteral("--bogus")} + to,
         {},
         batch::kBadChoice,
         "Opção desconhecida 'bogus'"},
        {"bad date",
         QStringList{QStringLiteral("--date"), QStringLiteral("31/02/2026")} + to,
         {},
         batch::kBadChoice,
         "--date: \"31/02/2026\" não é uma data"},
        {"bad situation",
         day + QStringList{QStringLiteral("--situation"), QStringLiteral("boa")} + to,
         {},
         batch::kBadChoice,
         "--situation"},
        {"unknown line",
         QStringList{QStringLiteral("--line"), QStringLiteral("99")} + to,
         {},
         batch::kBadChoice,
         "Linha de produção 99 não encontrada"},
        {"nothing that day",
         QStringList{QStringLiteral("--date"), QStringLiteral("14/12/2026")} + to,
         {},
         batch::kNothingToPrint,
         "nenhum arquivo foi gravado"},
        {"wrong password", day + to, session.block(QStringLiteral("1"), QStringLiteral("wrong")),
         batch::kFailed, "Não foi possível conectar ao banco de dados da planta (servidor "},
        {"wrong password: what to check", day + to,
         session.block(QStringLiteral("1"), QStringLiteral("wrong")), batch::kFailed,
         "Verifique o usuário e a senha (USER NAME e PASSWORD) no bloco de conexão "},
        {"wrong password: the server's own text", day + to,
         session.block(QStringLiteral("1"), QStringLiteral("wrong")), batch::kFailed,
         "Mensagem do servidor: ORA-01017: invalid username/password; logon denied"},
        {"missing database file", day + to,
         "SERVER NAME=file:/nao/existe/planta.db\nUSER NAME=PCP\nPASSWORD=x\n", batch::kFailed,
         "Verifique se o arquivo do banco de dados /nao/existe/planta.db existe"},
        {"block others can read", day + to, {}, batch::kBadChoice, "chmod 600", false},
        {"company not a number",
         day + QStringList{QStringLiteral("--company"), QStringLiteral("nan")} + to,
         {},
         batch::kBadChoice,
         "--company: informe o código numérico da empresa"},
        {"company infinite",
         day + QStringList{QStringLiteral("--company"), QStringLiteral("inf")} + to,
         {},
         batch::kBadChoice,
         "--company: informe o código numérico da empresa"},
        {"line not a number",
         QStringList{QStringLiteral("--line"), QStringLiteral("nan")} + to,
         {},
         batch::kBadChoice,
         "--line: informe o código numérico da linha"},
        {"output a device",
         day + QStringList{QStringLiteral("--out"), QStringLiteral("/dev/full")},
         {},
         batch::kFailed,
         "Não foi possível gravar o arquivo \"/dev/full\": não é um arquivo comum"},
        {"output a folder",
         day + QStringList{QStringLiteral("--out"), dir.path()},
         {},
         batch::kFailed,
         "é uma pasta"},
        {"archival without a PDF",
         day + QStringList{QStringLiteral("--pdfa"), QStringLiteral("--csv"),
                           dir.filePath(QStringLiteral("x.csv"))},
         {},
         batch::kBadChoice,
         "--pdfa precisa do arquivo PDF em --out ARQUIVO"},
        {"two outputs in one file",
         day + to + QStringList{QStringLiteral("--xlsx"), out},
         {},
         batch::kBadChoice,
         "duas saídas gravariam o mesmo arquivo"},
        {"workbook into a folder",
         day + QStringList{QStringLiteral("--xlsx"), dir.path()},
         {},
         batch::kFailed,
         "é uma pasta"},
    };
    for (const Case& k : cases) {
        // The cases share one folder, and each run overwrites the block file of the run before.
        const Run r = run(k.args, k.block, k.privateBlock);
        EXPECT_EQ(r.exitCode, k.code) << k.name << ": " << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdErr.contains(QString::fromUtf8(k.message)))
            << k.name << ": " << r.stdErr.toStdString();
        // Holds for every case, including those that name `out` correctly and fail only later, at
        // the connection or for lack of readings.
        EXPECT_FALSE(QFile::exists(out)) << k.name;
    }
}

} // namespace
