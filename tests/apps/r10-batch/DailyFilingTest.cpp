// The daily filing end to end, as the service runs it: r10-batch --archive on a demo plant of
// three slaughter days (16 to 18/12/2026) and its three production lines, the server's
// clock pinned to the morning of 20/12, when the 18th's chamber openings have all ended
// their collection, save the one a test reopens with SQL.
#include "plantdb/PlantDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kClock = QStringLiteral("2026-12-20T06:30:00");

class DailyFiling : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        plantdb::DemoOptions demo;
        demo.lastDay = QDate(2026, 12, 18);
        demo.days = 3;
        demo.animalsPerDay = 40;
        demo.chambers = 3;
        demoDb_ = plantdb::createDemoDatabase(dir.filePath(QStringLiteral("planta.db")), demo,
                                              false, 1000);
        folder = dir.filePath(QStringLiteral("registros"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    void sql(const QString& statement) {
        plantdb::PlantDatabase::open(demoDb_.path, 1000).exec(statement);
    }

    // One integer the plant answers.
    qint64 number(const QString& query) {
        auto db = plantdb::PlantDatabase::open(demoDb_.path, 1000);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.handle(), query.toUtf8().constData(), -1, &stmt, nullptr),
                  SQLITE_OK);
        qint64 value = -1;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    }

    // The last opening of the last day on line 1 (company 1's), in a chilling chamber the
    // register prints, is still being collected: its end is not known yet. Returns the line.
    qint64 reopenLastOpening() {
        const QString last = QStringLiteral(
            "(SELECT MAX(ID_HISTORICO_ABERTURA_CAMARA) FROM ZERIM_PEC__HISTORICO_ABERTURA_CAMARA "
            "WHERE ID_LINHA_PRODUCAO = 1 AND DATA_ABATE = '2026-12-18 00:00:00' AND ID_CAMARA IN "
            "(SELECT ID_CAMARA FROM ZERIM_MAT__CAMARA WHERE ATIVO = 1 AND TIPO_CAMARA = 'C'))");
        sql(QStringLiteral("UPDATE ZERIM_PEC__HISTORICO_ABERTURA_CAMARA SET DATA_FIM_COLETA = "
                           "NULL WHERE ID_HISTORICO_ABERTURA_CAMARA = %1")
                .arg(last));
        return number(QStringLiteral("SELECT ID_LINHA_PRODUCAO FROM "
                                     "ZERIM_PEC__HISTORICO_ABERTURA_CAMARA WHERE "
                                     "ID_HISTORICO_ABERTURA_CAMARA = %1")
                          .arg(last));
    }

    struct Run {
        int exitCode = -1;
        QString stdOut, stdErr;
    };

    Run run(QStringList extra) {
        const QString block = dir.filePath(QStringLiteral("block"));
        QFile f(block);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("SERVER NAME=%1?clock=%2\nUSER NAME=%3\nPASSWORD=%4\n")
                    .arg(demoDb_.uri, kClock, demoDb_.userName, demoDb_.userPassword)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("R10_ROLE_PASSWORD"), demoDb_.rolePassword);
        env.insert(QStringLiteral("R10_CONFIG"), dir.filePath(QStringLiteral("none.conf")));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("R10_BINARY_DIR") +
                    QStringLiteral("/apps/r10-batch/r10-batch"),
                QStringList{QStringLiteral("--block"), block, QStringLiteral("--archive"), folder,
                            QStringLiteral("--since"), QStringLiteral("2026-12-16")} +
                    extra);
        Run r;
        if (!p.waitForFinished(300000)) {
            p.kill();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QStringList files() const {
        return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    static int count(const QString& text, const QString& what) {
        return static_cast<int>(text.count(what));
    }

    QTemporaryDir dir;
    plantdb::DemoDatabase demoDb_;
    QString folder;
};

TEST_F(DailyFiling, ADayStillBeingCollectedWaitsIsFiledOnceCompleteAndNeverTwice) {
    const qint64 line = reopenLastOpening();
    const QString waitingDay = QStringLiteral("R10-%1-2026-12-18.pdf").arg(line);

    // The list says what waits and why, and writes nothing.
    Run r = run({QStringLiteral("--list-pending")});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_TRUE(r.stdOut.contains(QStringLiteral("abate de 18/12/2026: aguardando o fim da "
                                                 "coleta")))
        << r.stdOut.toStdString();
    EXPECT_TRUE(files().isEmpty());

    // First run: every complete line and day, one log line each; the 18th of that line waits.
    r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    const QStringList first = files();
    EXPECT_FALSE(first.contains(waitingDay)) << r.stdOut.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("R10-%1-2026-12-17.pdf").arg(line)));
    EXPECT_TRUE(first.contains(QStringLiteral("R10-%1-2026-12-16.pdf").arg(line)));
    EXPECT_GE(first.size(), 3);
    EXPECT_EQ(count(r.stdOut, QStringLiteral("Arquivado: ")), first.size())
        << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdOut.contains(QStringLiteral("1 dia(s) aguardando o fim da coleta")))
        << r.stdOut.toStdString();
    for (const QString& file : first)
        EXPECT_TRUE(QFile(QDir(folder).filePath(file)).open(QIODevice::ReadOnly));

    // Nothing changed: nothing is filed again.
    r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_EQ(files().join(QLatin1Char(' ')), first.join(QLatin1Char(' ')));
    EXPECT_EQ(count(r.stdOut, QStringLiteral("Arquivado")), 0) << r.stdOut.toStdString();

    // The collection ends: that day is filed, alone.
    sql(QStringLiteral("UPDATE ZERIM_PEC__HISTORICO_ABERTURA_CAMARA "
                       "SET DATA_FIM_COLETA = DATA_INICIO_COLETA WHERE DATA_FIM_COLETA IS NULL"));
    r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    QStringList expected = first;
    expected << waitingDay;
    expected.sort();
    EXPECT_EQ(files().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    EXPECT_EQ(count(r.stdOut, QStringLiteral("Arquivado: ")), 1) << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdOut.contains(QStringLiteral("abate de 18/12/2026"))) << r.stdOut.toStdString();

    // And a second run files nothing.
    r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_EQ(count(r.stdOut, QStringLiteral("Arquivado")), 0) << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdOut.contains(QStringLiteral("Arquivamento: 0 registro(s) arquivado(s) (0 "
                                                 "incompleto(s)), 0 dia(s) aguardando")))
        << r.stdOut.toStdString();
}

TEST_F(DailyFiling, AfterTheGracePeriodTheDayIsFiledAsIncompleteOnce) {
    const qint64 line = reopenLastOpening();
    // 30 hours after the end of the 19th is the 21st, 06:00: the clock is before it.
    Run r = run({QStringLiteral("--grace-hours"), QStringLiteral("30")});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_FALSE(files().join(QLatin1Char(' ')).contains(QStringLiteral("incompleto")));

    // 6 hours after the end of the 19th has passed: filed, marked incomplete in the file's
    // name and in the log line.
    r = run({QStringLiteral("--grace-hours"), QStringLiteral("6")});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    const QString incomplete = QStringLiteral("R10-%1-2026-12-18-incompleto.pdf").arg(line);
    EXPECT_TRUE(files().contains(incomplete)) << files().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(count(r.stdOut, QStringLiteral("Arquivado INCOMPLETO: ")), 1)
        << r.stdOut.toStdString();
    static const QRegularExpression lacking(
        QStringLiteral("abate de 18/12/2026: 1 de \\d+ abertura\\(s\\) de câmara sem fim de "
                       "coleta após o prazo de 6 h"));
    EXPECT_TRUE(r.stdOut.contains(lacking)) << r.stdOut.toStdString();

    // Its collection ending later does not file it a second time.
    sql(QStringLiteral("UPDATE ZERIM_PEC__HISTORICO_ABERTURA_CAMARA "
                       "SET DATA_FIM_COLETA = DATA_INICIO_COLETA WHERE DATA_FIM_COLETA IS NULL"));
    r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_FALSE(files().contains(QStringLiteral("R10-%1-2026-12-18.pdf").arg(line)));
    EXPECT_EQ(count(r.stdOut, QStringLiteral("Arquivado")), 0) << r.stdOut.toStdString();
}

TEST_F(DailyFiling, ADayThatPrintsNothingIsAFailureNotAFiling) {
    // Line 1's half carcasses of the 16th go to a destination the plant does not have: the
    // day has readings, but its register would print no chamber opening.
    sql(QStringLiteral(
        "UPDATE ZERIM_PEC__REGISTRO_ABATE SET PROCEDENCIA_PH = 99999 WHERE ID_REGISTRO_ABATE IN "
        "(SELECT HI.ID_REGISTRO_ABATE FROM ZERIM_PEC__HISTORICO_ABERTURA_CAMARA_ITEM HI, "
        "ZERIM_PEC__HISTORICO_ABERTURA_CAMARA H WHERE HI.ID_HISTORICO_ABERTURA_CAMARA = "
        "H.ID_HISTORICO_ABERTURA_CAMARA AND H.ID_LINHA_PRODUCAO = 1 AND H.DATA_ABATE = "
        "'2026-12-16 00:00:00')"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const Run r = run({});
        EXPECT_EQ(r.exitCode, 1) << r.stdOut.toStdString();
        EXPECT_TRUE(r.stdErr.contains(QStringLiteral("Falha ao arquivar linha 1 (")))
            << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdErr.contains(QStringLiteral("abate de 16/12/2026: Nenhuma leitura")))
            << r.stdErr.toStdString();
        EXPECT_TRUE(r.stdOut.contains(QStringLiteral(" 1 falha(s)."))) << r.stdOut.toStdString();
        EXPECT_FALSE(files().join(QLatin1Char(' ')).contains(QStringLiteral("R10-1-2026-12-16")));
    }
    // The other days and lines were filed all the same, once.
    EXPECT_TRUE(files().contains(QStringLiteral("R10-1-2026-12-17.pdf")));
}

TEST_F(DailyFiling, OptionsThatDoNotFitAreRefused) {
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {"a single register's day",
         {QStringLiteral("--date"), QStringLiteral("18/12/2026")},
         "não aceita --date"},
        {"a file", {QStringLiteral("--out"), QStringLiteral("x.pdf")}, "não aceita --out"},
        {"bad first day",
         {QStringLiteral("--since"), QStringLiteral("31/02/2026")},
         "--since: \"31/02/2026\" não é uma data"},
        {"bad grace",
         {QStringLiteral("--grace-hours"), QStringLiteral("-1")},
         "--grace-hours: \"-1\" não é um número de horas"},
    };
    for (const Case& k : cases) {
        const Run r = run(k.args);
        EXPECT_EQ(r.exitCode, 2) << k.name;
        EXPECT_TRUE(r.stdErr.contains(QString::fromUtf8(k.message)))
            << k.name << ": " << r.stdErr.toStdString();
    }
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
