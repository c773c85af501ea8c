// One user action, one session: a session lost (or reset by the server) in the middle of an
// action ends that action with the server's message, even where the caller let the first
// failure go, and only the next action connects anew and runs the set-up again.
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/SessionLoss.h"
#include "platform/db/UserAction.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// A server whose sessions can be made to fail their next statement (or their next fetch)
// with a given text, the way a driver reports a broken or reset session.
class FlakyServer : public db::Driver {
public:
    int connects = 0;
    int setUps = 0;
    std::optional<QString> failNext;      // the next statement fails with this
    std::optional<QString> failNextFetch; // the next row fails with this
    std::optional<QString> refuseSetUp;   // the after-connect statement fails with this
    bool killOnFailure = false;           // the failing session also reports itself dead

    bool accepts(const db::ConnectionParams&) const override { return true; }
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams&) override {
        ++connects;
        return std::make_unique<Session>(*this, connects);
    }

private:
    class Rows : public db::Cursor {
    public:
        explicit Rows(FlakyServer& server) : server_(server) {}
        const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
        bool fetch(std::vector<db::Value>& row) override {
            if (auto text = std::exchange(server_.failNextFetch, std::nullopt))
                throw db::Error(*text);
            if (left_-- <= 0)
                return false;
            row = {db::Value::fromInt32(left_)};
            return true;
        }

    private:
        FlakyServer& server_;
        std::vector<db::ColumnInfo> columns_{db::ColumnInfo{}};
        int left_ = 3;
    };

    class Session : public db::DriverConnection {
    public:
        Session(FlakyServer& server, int id) : server_(server), id_(id) {}
        void execute(const QString& sql, const db::BoundParams&) override {
            if (sql == QLatin1String("SET UP")) {
                ++server_.setUps;
                if (server_.refuseSetUp)
                    throw db::Error(*server_.refuseSetUp);
            }
            check();
        }
        std::unique_ptr<db::Cursor> open(const QString&, const db::BoundParams&) override {
            check();
            return std::make_unique<Rows>(server_);
        }
        bool alive() const override { return !dead_; }
        int id() const { return id_; }

    private:
        void check() {
            if (auto text = std::exchange(server_.failNext, std::nullopt)) {
                dead_ = server_.killOnFailure;
                throw db::Error(*text);
            }
        }
        FlakyServer& server_;
        int id_;
        bool dead_ = false;
    };
};

class SessionRule : public ::testing::Test {
protected:
    void SetUp() override {
        connection.setDriver(server);
        connection.afterConnect = [](db::Connection& c) {
            c.execute(QStringLiteral("SET UP"), {});
        };
        connection.open();
    }
    // A statement's error text, empty when it went through; lost tells whether it came as
    // a lost session.
    QString run(bool* lost = nullptr) {
        try {
            connection.execute(QStringLiteral("SELECT 1 FROM DUAL"), {});
            return {};
        } catch (const db::SessionLost& e) {
            if (lost)
                *lost = true;
            return e.message();
        } catch (const db::Error& e) {
            if (lost)
                *lost = false;
            return e.message();
        }
    }

    std::shared_ptr<FlakyServer> server = std::make_shared<FlakyServer>();
    db::Connection connection;
};

const char* const kEndings[] = {
    "DPI-1080: connection was closed by ORA-3113",
    "DPI-1010: not connected",
    "DPI-1067: call timeout of 60000 ms exceeded with ORA-3156",
    "ORA-03113: end-of-file on communication channel",
    "ORA-03114: not connected to ORACLE",
    "ORA-03135: connection lost contact",
    "ORA-00028: your session has been killed",
    "ORA-04068: existing state of packages has been discarded\n"
    "ORA-04061: existing state of package body \"ZERIM.PKG_ZERIM\" has been invalidated\n"
    "ORA-04065: not executed, altered or dropped package body \"ZERIM.PKG_ZERIM\"\n"
    "ORA-06508: PL/SQL: could not find program unit being called: \"ZERIM.PKG_ZERIM\"\n"
    "ORA-06512: at line 1",
    "ORA-04061: existing state of package \"ZERIM.PKG_ZERIM\" has been invalidated",
    "ORA-04065: not executed, altered or dropped package \"ZERIM.PKG_ZERIM\"",
    "ORA-06508: PL/SQL: could not find program unit being called",
};

TEST_F(SessionRule, ALostSessionEndsTheActionAndOnlyTheNextActionConnectsAnew) {
    for (const bool dead : {false, true})
        for (const char* ending : kEndings) {
            const QString text = QString::fromUtf8(ending);
            const std::string at = std::string(ending) + (dead ? " (dead)" : " (alive)");
            const int connects = server->connects;
            {
                const db::UserAction action;
                server->failNext = text;
                server->killOnFailure = dead;
                bool lost = false;
                EXPECT_EQ(run(&lost), text) << at;
                EXPECT_TRUE(lost) << at;
                // Every statement after it in the same action fails alike; nothing connects.
                lost = false;
                EXPECT_EQ(run(&lost), text) << at;
                EXPECT_TRUE(lost) << at;
                EXPECT_FALSE(connection.connected()) << at;
                {
                    const db::UserAction nested; // a modal window's handler: the same action
                    EXPECT_EQ(run(), text) << at;
                }
                EXPECT_EQ(server->connects, connects) << at;
            }
            const int setUps = server->setUps;
            {
                const db::UserAction next;
                EXPECT_EQ(run(), QString()) << at;
                EXPECT_EQ(server->connects, connects + 1) << at;
                EXPECT_EQ(server->setUps, setUps + 1) << at << ": the set-up runs again";
                EXPECT_EQ(run(), QString()) << at;
                EXPECT_EQ(server->connects, connects + 1) << at;
            }
        }
}

TEST_F(SessionRule, AnOrdinaryErrorKeepsTheSession) {
    const db::UserAction action;
    const auto id = connection.sessionId();
    server->failNext = QStringLiteral("ORA-00942: table or view does not exist");
    bool lost = true;
    EXPECT_EQ(run(&lost), QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_FALSE(lost);
    EXPECT_EQ(run(), QString());
    EXPECT_EQ(connection.sessionId(), id);
    EXPECT_EQ(server->connects, 1);
}

TEST_F(SessionRule, ALossSwallowedByItsCallerStillEndsTheAction) {
    const db::UserAction action;
    auto rows = connection.openCursor(QStringLiteral("SELECT N FROM T"), {});
    std::vector<db::Value> row;
    ASSERT_TRUE(rows->fetch(row));
    server->failNextFetch = QStringLiteral("DPI-1080: connection was closed by ORA-3113");
    try {
        rows->fetch(row);
        ADD_FAILURE() << "the fetch went through";
    } catch (const db::SessionLost&) {
        // a caller that lets any failure go (a logo read) would stop here
    }
    EXPECT_EQ(run(), QStringLiteral("DPI-1080: connection was closed by ORA-3113"));
    EXPECT_EQ(server->connects, 1);
}

TEST_F(SessionRule, OutsideAnyActionALostSessionIsNeverReplaced) {
    server->failNext = QStringLiteral("ORA-03113: end-of-file on communication channel");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run(), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    EXPECT_EQ(server->connects, 1);
    // An explicit open is the caller's own choice and connects.
    connection.open();
    EXPECT_EQ(run(), QString());
    EXPECT_EQ(server->connects, 2);
}

TEST_F(SessionRule, ASetUpThatFailsOnTheNewSessionEndsThatActionAndIsTriedWholeAgain) {
    {
        const db::UserAction action;
        server->failNext = QStringLiteral("ORA-03113: end-of-file on communication channel");
        run();
    }
    server->refuseSetUp = QStringLiteral("ORA-01979: missing or invalid password for role 'R'");
    {
        const db::UserAction action;
        EXPECT_EQ(run(), QStringLiteral("ORA-01979: missing or invalid password for role 'R'"));
        // The half set-up session is not carried on with in this action...
        EXPECT_EQ(run(), QStringLiteral("ORA-01979: missing or invalid password for role 'R'"));
        EXPECT_EQ(server->connects, 2);
    }
    server->refuseSetUp.reset();
    {
        // ...nor in the next one: that one connects and sets up from the start.
        const db::UserAction action;
        const int setUps = server->setUps;
        EXPECT_EQ(run(), QString());
        EXPECT_EQ(server->connects, 3);
        EXPECT_EQ(server->setUps, setUps + 1);
    }
}

TEST_F(SessionRule, ARowRefusedBecauseTheSessionEndedIsNotARowFault) {
    const db::UserAction action;
    std::vector<db::BoundParams> rows(3);
    int handled = 0;
    server->failNext = QStringLiteral("ORA-03113: end-of-file on communication channel");
    EXPECT_THROW(connection.executeArray(QStringLiteral("INSERT INTO T VALUES (1)"), rows,
                                         [&](std::size_t, const db::Error&) { ++handled; }),
                 db::SessionLost);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(run(), QStringLiteral("ORA-03113: end-of-file on communication channel"));
}

} // namespace
