#pragma once

#include "platform/db/FormatSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "report/ReportOutput.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "search/PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal7Report.h"
#include "session/DatabaseRoutines.h"
#include "tests/session/SessionFixture.h"

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace windowtest {

using namespace plantdb::test;

// The small plant plus what the window needs to show: two slaughter lines of company 1
// and the chilling chamber of its opening.
inline void addLinesAndChamber(plantdb::PlantDatabase& db) {
    struct Line {
        int id;
        const char* descricao;
        int ativa;
        const char* processo;
    };
    for (const Line& l : {Line{70, "MATANÇA BOVINOS", 1, "M"}, Line{71, "ABATE AUXILIAR", 1, "M"},
                          Line{72, "DESOSSA", 1, "D"}, Line{73, "ANTIGA", 0, "M"}})
        db.insert(QStringLiteral("ZERIM_PCP.LINHA_PRODUCAO"),
                  {{QStringLiteral("ID_LINHA_PRODUCAO"), l.id},
                   {QStringLiteral("CODIGO_EMPRESA"), 1},
                   {QStringLiteral("DESCRICAO"), QString::fromUtf8(l.descricao)},
                   {QStringLiteral("ATIVA"), l.ativa},
                   {QStringLiteral("TIPO_PROCESSO"), QString::fromLatin1(l.processo)}});
    db.insert(QStringLiteral("ZERIM_MAT.CAMARA"),
              {{QStringLiteral("ID_CAMARA"), 60},
               {QStringLiteral("CODIGO_CAMARA"), 6},
               {QStringLiteral("NUMERO_CAMARA"), 1},
               {QStringLiteral("DESCRICAO"), QStringLiteral("RESFRIAMENTO 1")},
               {QStringLiteral("ATIVO"), 1},
               {QStringLiteral("TIPO_CAMARA"), QStringLiteral("C")}});
    db.insert(QStringLiteral("ZERIM_MAT.ALMOXARIFADO"),
              {{QStringLiteral("CODIGO_ALMOXARIFADO"), 1},
               {QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("DESCRICAO"), QStringLiteral("CÂMARAS FRIAS")}});
    db.insert(QStringLiteral("ZERIM_MAT.ENDERECO_ALMOXARIFADO"),
              {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 1},
               {QStringLiteral("CODIGO_ALMOXARIFADO"), 1},
               {QStringLiteral("ID_CAMARA"), 60},
               {QStringLiteral("DESCRICAO"), QStringLiteral("RESFRIAMENTO 1")}});
}

// Keeps what the window hands over instead of drawing it.
struct RecordingOutput : report::ReportOutput {
    struct Call {
        bool preview;
        int relatorioRows;
        bool waitCursor = false; // the application's cursor when the output started
    };
    std::vector<Call>* calls;
    explicit RecordingOutput(std::vector<Call>* c) : calls(c) {}
    static bool waiting() {
        return QApplication::overrideCursor() &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    void preview(report::ReportSource& s) override {
        calls->push_back({true, s.dataSets().cds_Relatorio.recordCount(), waiting()});
    }
    void print(report::ReportSource& s) override {
        calls->push_back({false, s.dataSets().cds_Relatorio.recordCount(), waiting()});
    }
};

// Answers the search dialog the moment it is on screen (once), then checks it closed.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(search::TF_PesquisaGlobal7Report&)> answer)
        : answer_(std::move(answer)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = search::F_PesquisaGlobal7Report;
            if (!dialog || !dialog->isVisible())
                return;
            timer_.stop();
            shown = true;
            answer_(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the search dialog is still open";
                dialog->reject();
            }
        });
        timer_.start();
    }
    bool shown = false;

private:
    std::function<void(search::TF_PesquisaGlobal7Report&)> answer_;
    QTimer timer_;
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ui::application();
        // Any box a test does not expect is answered (instead of waiting for a user) and
        // reported when the test ends.
        unexpected = std::make_unique<ui::MessageRecorder>();
        db::FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        addSmallPlant(session.plant.db());
        addLinesAndChamber(session.plant.db());
        session.sync(session.block());
        window = std::make_unique<report::TF_RMapaRegistroPHV6>();
        window->setReportOutput(std::make_unique<RecordingOutput>(&outputCalls));
    }
    void TearDown() override {
        window.reset();
        search::freeSearchDialog();
        for (const auto& m : unexpected->messages())
            ADD_FAILURE() << "unexpected message box: " << m.text.toStdString();
        unexpected.reset();
    }

    void show() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Staged rows of a key, sorted: numbers as text, or the texts.
    QStringList staged(int chave, bool numbers) {
        auto q = open(session.connection(),
                      QStringLiteral("SELECT NUMERO, CARACTER FROM ZERIM.CLAUSULA_IN "
                                     "WHERE CHAVE = :c"),
                      {{QStringLiteral("c"), db::Value::fromInt32(chave)}});
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << (numbers ? QString::number(q->field(0).asInteger()) : q->field(1).asString());
        std::sort(out.begin(), out.end());
        return out;
    }

    QStringList lines(const QPlainTextEdit* list) {
        return list->toPlainText().split(QLatin1Char('\n'));
    }

    sessiontest::SessionFixture session;
    std::unique_ptr<ui::MessageRecorder> unexpected;
    std::unique_ptr<report::TF_RMapaRegistroPHV6> window;
    std::vector<RecordingOutput::Call> outputCalls;
};

} // namespace windowtest
