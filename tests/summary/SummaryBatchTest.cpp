// r10-batch --summary as a scheduler runs it: options, exit codes, the PDF written or not.
#include "apps/r10-batch/BatchRenderer.h"
#include "tests/session/SessionFixture.h"
#include "tests/summary/SummaryPlant.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace sessiontest;
using namespace summarytest;

class SummaryBatch : public ::testing::Test {
protected:
    struct Run {
        int exitCode = -1;
        QString stdOut, stdErr;
    };

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        addSummaryPlant(f.plant.db());
        out = dir.filePath(QStringLiteral("resumo.pdf"));
    }

    Run run(QStringList args) {
        const QString blockFile = dir.filePath(QStringLiteral("block.txt"));
        QFile block(blockFile);
        EXPECT_TRUE(block.open(QIODevice::WriteOnly));
        block.write(f.block());
        block.close();
        block.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        args.prepend(blockFile);
        args.prepend(QStringLiteral("--block"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("R10_ROLE_PASSWORD"), kRolePassword);
        env.insert(QStringLiteral("R10_CONFIG"), dir.filePath(QStringLiteral("none.conf")));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("R10_BINARY_DIR") +
                    QStringLiteral("/apps/r10-batch/r10-batch"),
                args);
        Run r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    SessionFixture f;
    QTemporaryDir dir;
    QString out;
};

TEST_F(SummaryBatch, WritesThePeriodAndSaysSo) {
    const Run r =
        run({QStringLiteral("--summary"), QStringLiteral("--from"), QStringLiteral("01/12/2026"),
             QStringLiteral("--to"), QStringLiteral("2026-12-04"), QStringLiteral("--out"), out});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdOut.contains(QStringLiteral("2 página(s), 1 linha(s), 8 meia(s) carcaça(s)")))
        << r.stdOut.toStdString();
    QFile pdf(out);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
}

TEST_F(SummaryBatch, BadChoicesStopBeforeAnyFileIsWritten) {
    struct Case {
        const char* name;
        QStringList args;
        int code;
        const char* message;
    };
    auto period = [](const char* from, const char* to) {
        return QStringList{QStringLiteral("--summary"), QStringLiteral("--from"),
                           QString::fromLatin1(from), QStringLiteral("--to"),
                           QString::fromLatin1(to)};
    };
    const Case cases[] = {
        {"first day after the last", period("04/12/2026", "01/12/2026"), batch::kBadChoice,
         "A data inicial (04/12/2026) é posterior à data final (01/12/2026)."},
        {"not a date", period("31/11/2026", "04/12/2026"), batch::kBadChoice,
         "--from: \"31/11/2026\" não é uma data"},
        {"no last day",
         QStringList{QStringLiteral("--summary"), QStringLiteral("--from"),
                     QStringLiteral("01/12/2026")},
         batch::kBadChoice, "--summary precisa de --to DATA"},
        {"period without --summary",
         QStringList{QStringLiteral("--from"), QStringLiteral("01/12/2026")}, batch::kBadChoice,
         "--from e --to só valem com --summary"},
        {"a day as well",
         period("01/12/2026", "04/12/2026") +
             QStringList{QStringLiteral("--date"), QStringLiteral("01/12/2026")},
         batch::kBadChoice, "não aceita --date"},
        {"a chamber list",
         period("01/12/2026", "04/12/2026") +
             QStringList{QStringLiteral("--chambers"), QStringLiteral("101")},
         batch::kBadChoice, "--summary não aceita"},
        {"unknown line",
         period("01/12/2026", "04/12/2026") +
             QStringList{QStringLiteral("--line"), QStringLiteral("2")},
         batch::kBadChoice, "Linha de produção 2 não encontrada"},
        {"no readings in the period", period("03/12/2026", "03/12/2026"), batch::kNothingToPrint,
         "nenhum arquivo foi gravado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run r = run(c.args + QStringList{QStringLiteral("--out"), out});
        EXPECT_EQ(r.exitCode, c.code) << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdErr.contains(QString::fromUtf8(c.message))) << r.stdErr.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace
