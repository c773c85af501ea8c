#include "host/ReportEntry.h"

#include "platform/db/FormatSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "report/WindowControls.h"
#include "tests/session/SessionFixture.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace plantdb::test;

const QString kClockWarning =
    QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

struct ClockCase {
    const char* name;
    qint64 serverMinusLocalMs;
    bool agree;
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class ClockCheck : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockCheck, ThreeHoursEitherWayBoundsIncluded) {
    const QDateTime local(QDate(2026, 3, 1), QTime(23, 30, 15, 250));
    const QDateTime server = local.addMSecs(GetParam().serverMinusLocalMs);
    EXPECT_EQ(host::relogiosConferem(server, local), GetParam().agree);
}

constexpr qint64 kHour = 3600 * 1000;
INSTANTIATE_TEST_SUITE_P(
    Entry, ClockCheck,
    ::testing::Values(ClockCase{"Same", 0, true}, ClockCase{"AheadExactly3h", 3 * kHour, true},
                      ClockCase{"BehindExactly3h", -3 * kHour, true},
                      ClockCase{"Ahead3hAndASecond", 3 * kHour + 1000, false},
                      ClockCase{"Ahead3hAndAMillisecond", 3 * kHour + 1, false},
                      ClockCase{"Behind3hAndASecond", -3 * kHour - 1000, false},
                      ClockCase{"Behind4h", -4 * kHour, false},
                      ClockCase{"AheadADay", 24 * kHour, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The workstation in a zone with daylight saving (central Europe, written as a rule so no
// zone database is needed) on the nights its clocks change. The readings are compared as the
// two clocks show them: the hour the clocks skip or repeat is no part of their difference.
class ClockCheckAcrossDaylightSaving : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = qgetenv("TZ");
        hadZone_ = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
    void TearDown() override {
        if (hadZone_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray previous_;
    bool hadZone_ = false;
};

TEST_F(ClockCheckAcrossDaylightSaving, TheClocksReadingsCountNotTheTimeBetweenThem) {
    struct Case {
        QDate day;
        QTime local, server;
        bool agree;
    };
    // 29/03/2026 02:00 becomes 03:00; 25/10/2026 03:00 becomes 02:00 again.
    const QDate spring(2026, 3, 29), autumn(2026, 10, 25);
    for (const Case& c : {Case{spring, QTime(1, 30), QTime(4, 45), false}, // 3 h 15 apart
                          Case{spring, QTime(1, 0), QTime(4, 0), true},    // 3 h apart
                          Case{spring, QTime(4, 45), QTime(1, 30), false}, // 3 h 15 behind
                          Case{autumn, QTime(0, 30), QTime(3, 0), true},   // 2 h 30 apart
                          Case{autumn, QTime(3, 0), QTime(0, 30), true},   // 2 h 30 behind
                          Case{autumn, QTime(0, 0), QTime(3, 0), true},    // 3 h apart
                          Case{autumn, QTime(0, 0), QTime(3, 0, 1), false}}) {
        SCOPED_TRACE(c.local.toString().toStdString() + " " + c.server.toString().toStdString());
        const QDateTime local(c.day, c.local);
        const QDateTime server(c.day, c.server);
        EXPECT_EQ(host::relogiosConferem(server, local), c.agree);
    }
}

std::vector<report::TF_RMapaRegistroPHV6*> reportWindows() {
    std::vector<report::TF_RMapaRegistroPHV6*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<report::TF_RMapaRegistroPHV6*>(w))
            out.push_back(r);
    return out;
}

// A plant whose server clock runs `offset` seconds from the machine's.
class Entry : public ::testing::Test {
protected:
    void connectWithClockOffset(qint64 seconds) {
        ui::application();
        db::FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        qputenv("R10_PLANTDB_CLOCK_OFFSET", QByteArray::number(seconds));
        session.sync(session.block());
        qunsetenv("R10_PLANTDB_CLOCK_OFFSET");
    }
    void TearDown() override {
        for (report::TF_RMapaRegistroPHV6* w : reportWindows())
            ui::destroyOwned(w);
    }

    // Opens the window modally; while it is on screen, notes it and closes it.
    bool openModal() {
        bool shown = false;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* w =
                qobject_cast<report::TF_RMapaRegistroPHV6*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible())
                return;
            shown = true;
            EXPECT_EQ(w->rgSituacao->itemIndex(), 2); // shown with its defaults
            w->close();
        });
        timer.start();
        host::abrirRelatorioPH(true);
        return shown;
    }

    sessiontest::SessionFixture session;
};

TEST_F(Entry, ModalAtExactlyThreeHoursIsShownAndFreed) {
    // The server's clock reads whole seconds, so it is never ahead by more than the offset.
    connectWithClockOffset(3 * 3600);
    ui::MessageRecorder messages;
    EXPECT_TRUE(openModal());
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(reportWindows().empty());
}

TEST_F(Entry, ModalWithTheClocksTooFarApartWarnsAndShowsNothing) {
    // +3 h + 2 s: whole-second server readings still leave it more than a second past 3 h.
    for (qint64 offset : {3 * 3600 + 2, -4 * 3600}) {
        SCOPED_TRACE(offset);
        connectWithClockOffset(offset);
        ui::MessageRecorder messages;
        EXPECT_FALSE(openModal());
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].kind, ui::MessageKind::Warning);
        EXPECT_EQ(messages.messages()[0].text, kClockWarning);
        EXPECT_TRUE(reportWindows().empty());
        session.connection().close();
    }
}

TEST_F(Entry, NonModalSkipsTheClockCheckAndEachCallOpensAWindow) {
    connectWithClockOffset(5 * 3600);
    ui::MessageRecorder messages;
    host::abrirRelatorioPH(false);
    host::abrirRelatorioPH(false);
    EXPECT_TRUE(messages.messages().empty());
    const auto windows = reportWindows();
    ASSERT_EQ(windows.size(), 2u);
    for (auto* w : windows) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
    }
    // The module's application object owns them: freed with it (here, one by one).
    QPointer<report::TF_RMapaRegistroPHV6> first = windows[0];
    ui::destroyOwned(windows[0]);
    EXPECT_TRUE(first.isNull());
}

TEST_F(Entry, AFailingServerReadReachesTheCallerAndLeavesNoWindow) {
    ui::application();
    // Never connected: the server time cannot be read.
    EXPECT_THROW(host::abrirRelatorioPH(false), std::exception);
    EXPECT_THROW(host::abrirRelatorioPH(true), std::exception);
    EXPECT_TRUE(reportWindows().empty());
}

} // namespace
