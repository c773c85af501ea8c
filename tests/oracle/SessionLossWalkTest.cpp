// A view and a batch render of a demo day through the Oracle driver, with the server's
// session lost before each statement in turn, and separately with the server discarding the
// session's package state (the company) before each statement in turn. Every step must end
// in one error with the server's message, nothing written or replaced, the window still
// usable, and the next view must be whole: the same register as a run that met no trouble.
#include "apps/r10-batch/BatchRenderer.h"
#include "plantdb/DemoData.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SpeedButton.h"
#include "report/PdfFileOutput.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "report/WindowControls.h"
#include "search/PesquisaGlobal.h"
#include "tests/oracle/DoubleHandle.h"
#include "tests/session/SessionFixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

const QDate kDay(2026, 12, 15);
const QByteArray kOld("yesterday's register");

// What the server does to the session right before the chosen statement reaches it.
enum class Trouble { DropSession, DiscardPackageState };

void inflict(Trouble trouble) {
    if (trouble == Trouble::DropSession) {
        oracletest::OdpiDouble::get().dropSessions();
        return;
    }
    using Discard = void (*)();
    static const auto discard =
        reinterpret_cast<Discard>(dlsym(RTLD_DEFAULT, "r10double_discardPackageState"));
    if (!discard)
        throw std::runtime_error("the ODPI-C test double cannot discard package state");
    discard();
}

// The words a user reads for each kind of trouble, as ODPI-C and the server give them.
QString reasonOf(Trouble trouble) {
    return trouble == Trouble::DropSession
               ? QStringLiteral("DPI-1080: connection was closed by ORA-3113")
               : QStringLiteral("ORA-04068: existing state of packages has been discarded");
}

// A PDF with its dates and identifiers blanked: two writings of the same register compare
// equal byte for byte.
QByteArray normalisedPdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression stamps(
        QStringLiteral("\\(D:[0-9Z+\\-']*\\)|<xmp:\\w+Date>[^<]*</xmp:\\w+Date>|"
                       "/ID\\s*\\[[^\\]]*\\]|uuid:[0-9a-fA-F\\-]+"));
    text.replace(stamps, QString());
    return text.toLatin1();
}

class SessionLossWalk : public ::testing::TestWithParam<Trouble> {
protected:
    void SetUp() override {
        ui::application();
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("R10.pdf"));
        reference = dir.filePath(QStringLiteral("clean.pdf"));
        plantdb::DemoOptions demo;
        demo.lastDay = kDay;
        demo.days = 1;
        demo.animalsPerDay = 16;
        demo.chambers = 2;
        plantdb::generateDemoData(f.plant.db().handle(), demo, kUser);
        f.sync(f.block(QStringLiteral("1")));
    }
    void TearDown() override {
        f.connection().onStatement = nullptr;
        window.reset();
        search::freeSearchDialog();
    }

    // Runs the trouble right before the nth statement from now (0: never).
    void troubleAt(int n) {
        if (n == 0) {
            f.connection().onStatement = nullptr;
            return;
        }
        auto seen = std::make_shared<int>(0);
        const Trouble trouble = GetParam();
        f.connection().onStatement = [seen, n, trouble](const QString&) {
            if (++*seen == n)
                inflict(trouble);
        };
        seen_ = seen;
    }
    // Whether the trouble set last met its statement.
    bool troubleMet(int n) const { return seen_ && *seen_ >= n; }
    int countStatements(const std::function<void()>& run) {
        auto seen = std::make_shared<int>(0);
        f.connection().onStatement = [seen](const QString&) { ++*seen; };
        run();
        f.connection().onStatement = nullptr;
        return *seen;
    }

    // A new session and a new report window on it, shown as the host shows it, with the
    // day and a lot list typed: every step starts from the same state (nothing staged yet,
    // the logo not read).
    void openWindow(const QString& output) {
        window.reset();
        f.connection().close();
        f.connection().open();
        window = std::make_unique<report::TF_RMapaRegistroPHV6>();
        window->setReportOutput(std::make_unique<report::PdfFileOutput>(output));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->cxDateEditDataAbate->setDate(kDay);
        window->edtLote->setPlainText(QStringLiteral("1"));
    }
    std::vector<ui::Message> view() {
        ui::MessageRecorder messages;
        window->B_Visualiza->click();
        return messages.messages();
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
        QStringList names =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    const QStringList kFiles{QStringLiteral("R10.pdf"), QStringLiteral("clean.pdf")};

    std::shared_ptr<int> seen_;
    SessionFixture f;
    QTemporaryDir dir;
    QString file;
    QString reference;
    std::unique_ptr<report::TF_RMapaRegistroPHV6> window;
};

TEST_P(SessionLossWalk, AViewMeetingTroubleAtAnyStatementPrintsNothingAndTheNextViewIsWhole) {
    // The register as a view that met no trouble writes it, and how many statements the
    // first view of a window sends (the company's logo among them).
    openWindow(reference);
    int statements = 0;
    std::vector<ui::Message> boxes;
    statements = countStatements([&] { boxes = view(); });
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    const QByteArray clean = normalisedPdf(reference);
    ASSERT_TRUE(clean.startsWith("%PDF"));
    ASSERT_GT(statements, 10);

    for (int n = 1; n <= statements; ++n) {
        const std::string at = "statement " + std::to_string(n);
        openWindow(file);
        fileYesterday();
        troubleAt(n);
        boxes = view();
        ASSERT_TRUE(troubleMet(n)) << at << ": the view sent fewer statements than the first";
        troubleAt(0);
        ASSERT_EQ(boxes.size(), 1u) << at << (boxes.empty() ? ": the register was printed" : "");
        EXPECT_EQ(boxes[0].kind, ui::MessageKind::Error) << at;
        EXPECT_TRUE(boxes[0].text.contains(reasonOf(GetParam())))
            << at << ": " << boxes[0].text.toStdString();
        EXPECT_EQ(filed(), kOld) << at;
        EXPECT_EQ(entries(), kFiles) << at;
        EXPECT_TRUE(window->isVisible()) << at;
        EXPECT_TRUE(window->B_Visualiza->isEnabled()) << at;

        // The next view, in the same window, connects anew and prints the whole register.
        boxes = view();
        ASSERT_TRUE(boxes.empty()) << at << ", next view: " << boxes.front().text.toStdString();
        EXPECT_EQ(normalisedPdf(file), clean) << at << ", next view: not the clean register";
    }
}

TEST_P(SessionLossWalk, ABatchRenderMeetingTroubleAtAnyStatementWritesNothing) {
    batch::ReportChoices choices;
    choices.slaughterDate = kDay;
    choices.lots = QStringList{QStringLiteral("1")};
    // Each batch run is a process of its own: it connects and sets its session up.
    const auto newRun = [&] {
        f.connection().close();
        f.connection().open();
    };
    newRun();
    const int statements = countStatements([&] { batch::renderToPdf(choices, reference); });
    const QByteArray clean = normalisedPdf(reference);
    ASSERT_TRUE(clean.startsWith("%PDF"));
    ASSERT_GT(statements, 10);

    for (int n = 1; n <= statements; ++n) {
        const std::string at = "statement " + std::to_string(n);
        newRun();
        fileYesterday();
        troubleAt(n);
        QString error;
        try {
            const batch::RenderResult written = batch::renderToPdf(choices, file);
            ADD_FAILURE() << at << ": the run wrote a register of " << written.pages << " pages";
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        ASSERT_TRUE(troubleMet(n)) << at << ": the run sent fewer statements than the first";
        troubleAt(0);
        EXPECT_TRUE(error.contains(reasonOf(GetParam()))) << at << ": " << error.toStdString();
        EXPECT_EQ(filed(), kOld) << at;
        EXPECT_EQ(entries(), kFiles) << at;

        newRun();
        batch::renderToPdf(choices, file);
        EXPECT_EQ(normalisedPdf(file), clean) << at << ", next run: not the clean register";
    }
}

INSTANTIATE_TEST_SUITE_P(Trouble, SessionLossWalk,
                         ::testing::Values(Trouble::DropSession, Trouble::DiscardPackageState),
                         [](const auto& info) {
                             return info.param == Trouble::DropSession
                                        ? std::string("SessionDropped")
                                        : std::string("PackageStateDiscarded");
                         });

} // namespace
