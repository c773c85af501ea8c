// A view of a demo day interrupted at every statement and at PDF writes: the window must
// stay usable, the next view must succeed, and the register filed before must be kept
// whole until a new one replaces it whole.
#include "plantdb/DemoData.h"
#include "plantdb/StatementFaults.h"
#include "platform/reporting/FaultInjection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SpeedButton.h"
#include "report/PdfFileOutput.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "report/WindowControls.h"
#include "search/PesquisaGlobal.h"
#include "tests/session/SessionFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

const QDate kDay(2026, 12, 15);
const QByteArray kOld("yesterday's register");

class FaultWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ui::application();
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("R10.pdf"));
        plantdb::DemoOptions demo;
        demo.lastDay = kDay;
        demo.days = 1;
        demo.animalsPerDay = 16;
        demo.chambers = 2;
        plantdb::generateDemoData(f.plant.db().handle(), demo, kUser);
        f.sync(f.block(QStringLiteral("1")));
        window = std::make_unique<report::TF_RMapaRegistroPHV6>();
        window->setReportOutput(std::make_unique<report::PdfFileOutput>(file));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->cxDateEditDataAbate->setDate(kDay);
    }
    void TearDown() override {
        plantdb::testing::failStatementAt(0);
        rpt::testing::failFileWriteAt(0);
        window.reset();
        search::freeSearchDialog();
    }

    void fileYesterday() {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(kOld);
    }
    QByteArray filed() const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The user's click on "Visualizar"; the boxes it shows.
    std::vector<ui::Message> view() {
        ui::MessageRecorder messages;
        window->B_Visualiza->click();
        return messages.messages();
    }

    // A view that must go through: no box, a whole PDF in place of the old file.
    void expectAGoodView(const std::string& after) {
        fileYesterday();
        const auto boxes = view();
        EXPECT_TRUE(boxes.empty()) << after << ": " << boxes.front().text.toStdString();
        EXPECT_TRUE(filed().startsWith("%PDF")) << after;
        EXPECT_TRUE(filed().trimmed().endsWith("%%EOF")) << after;
    }

    // After a failed view: one error box with the reason, the old file whole and alone, the
    // window still there to use.
    void expectAFailedView(const std::vector<ui::Message>& boxes, const QString& reason,
                           const std::string& at) {
        ASSERT_EQ(boxes.size(), 1u) << at;
        EXPECT_EQ(boxes[0].kind, ui::MessageKind::Error) << at;
        EXPECT_TRUE(boxes[0].text.contains(reason)) << at << ": " << boxes[0].text.toStdString();
        EXPECT_EQ(filed(), kOld) << at;
        EXPECT_EQ(entries(), QStringList{QStringLiteral("R10.pdf")}) << at;
        EXPECT_TRUE(window->isVisible()) << at;
        EXPECT_TRUE(window->B_Visualiza->isEnabled()) << at;
        EXPECT_TRUE(window->isEnabled()) << at;
    }

    SessionFixture f;
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<report::TF_RMapaRegistroPHV6> window;
};

TEST_F(FaultWalk, EveryStatementOfAViewCanFailWithoutHarm) {
    // How many statements one view sends, from the second view on (the first one also
    // reads what the window keeps).
    expectAGoodView("first view");
    plantdb::testing::failStatementAt(1000000);
    expectAGoodView("counting view");
    const int statements = 1000000 - plantdb::testing::statementsBeforeFailure();
    plantdb::testing::failStatementAt(0);
    ASSERT_GT(statements, 5);
    for (int n = 1; n <= statements; ++n) {
        const std::string at = "statement " + std::to_string(n);
        fileYesterday();
        plantdb::testing::failStatementAt(n);
        const auto boxes = view();
        EXPECT_EQ(plantdb::testing::statementsBeforeFailure(), 0) << at;
        plantdb::testing::failStatementAt(0);
        expectAFailedView(boxes, QStringLiteral("ORA-03113"), at);
        expectAGoodView("the view after " + at);
    }
}

TEST_F(FaultWalk, AFullDiskAtAnyWriteOfTheRegisterKeepsTheOldOne) {
    expectAGoodView("first view");
    rpt::testing::failFileWriteAt(1000000);
    expectAGoodView("counting view");
    const int writes = 1000000 - rpt::testing::fileWritesBeforeFailure();
    rpt::testing::failFileWriteAt(0);
    ASSERT_GT(writes, 5);
    // Every write of a short register; a sample spread over a longer one.
    const int step = std::max(1, writes / 40);
    for (int n = 1; n <= writes; n += (n < 10 ? 1 : step)) {
        const std::string at = "write " + std::to_string(n);
        fileYesterday();
        rpt::testing::failFileWriteAt(n);
        const auto boxes = view();
        rpt::testing::failFileWriteAt(0);
        expectAFailedView(boxes,
                          QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(file), at);
        expectAGoodView("the view after " + at);
    }
}

} // namespace
