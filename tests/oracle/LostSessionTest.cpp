// A session the network or the server ends: the statement that finds out fails with the
// server's message, and so does every other statement of the same user action; the next
// action connects anew (the session set-up runs again) or says why it cannot. A call that
// outlives the call timeout ends the same way.
#include "platform/db/Error.h"
#include "platform/db/UserAction.h"
#include "tests/oracle/OracleFixture.h"

namespace {

using namespace oracletest;

class LostSession : public OracleFixture {};

const QString kCount = QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC.DESTINO_ABATE");

const QString kLost = QStringLiteral("DPI-1080: connection was closed by ORA-3113");

TEST_F(LostSession, TheNextActionConnectsAnew) {
    auto c = connectOracle();
    ASSERT_EQ(connections, 1);
    exec(*c, QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 1)"));
    const auto before = c->sessionId();

    odpi().dropSessions();
    {
        const db::UserAction action;
        EXPECT_EQ(errorOf([&] { scalar(*c, kCount); }), kLost);
        EXPECT_EQ(errorOf([&] { scalar(*c, kCount); }), kLost) << "the same action goes on";
        EXPECT_EQ(connections, 1);
    }

    const db::UserAction next;
    EXPECT_EQ(scalar(*c, kCount).toInt(), 4);
    EXPECT_EQ(connections, 2) << "the session set-up runs on the new session";
    EXPECT_NE(c->sessionId(), before);
    // The new session's company is the block's, and it sees none of the old session's rows.
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT ZERIM.PKG_ZERIM.GET_EMPRESA FROM DUAL")).toInt(),
              1);
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN")).toInt(), 0);
}

TEST_F(LostSession, WhenTheServerCannotBeReachedEachActionSaysWhy) {
    auto c = connectOracle();
    odpi().dropSessions();
    odpi().refuseConnections("ORA-12541: TNS:no listener");
    const auto inAction = [&] {
        const db::UserAction action;
        return errorOf([&] { scalar(*c, kCount); });
    };
    EXPECT_EQ(inAction(), kLost);
    EXPECT_EQ(inAction(), QStringLiteral("ORA-12541: TNS:no listener"));
    EXPECT_EQ(inAction(), QStringLiteral("ORA-12541: TNS:no listener"));
    odpi().refuseConnections(nullptr);
    const db::UserAction action;
    EXPECT_EQ(scalar(*c, kCount).toInt(), 4);
    EXPECT_EQ(connections, 2);
}

TEST_F(LostSession, ACallBeyondTheTimeoutEndsTheSession) {
    oracle::OracleOptions options;
    options.callTimeoutMs = 1500;
    auto c = connectOracle(options);
    odpi().stallNextCall();
    {
        const db::UserAction action;
        const QString error = errorOf([&] { scalar(*c, kCount); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("DPI-1067: call timeout of 1500 ms exceeded")))
            << error.toStdString();
        EXPECT_EQ(errorOf([&] { scalar(*c, kCount); }), error);
    }
    const db::UserAction next;
    EXPECT_EQ(scalar(*c, kCount).toInt(), 4);
    EXPECT_EQ(connections, 2);
}

TEST_F(LostSession, AnOrdinaryErrorKeepsTheSession) {
    auto c = connectOracle();
    const auto id = c->sessionId();
    EXPECT_FALSE(
        errorOf([&] { scalar(*c, QStringLiteral("SELECT X FROM ZERIM.NADA")); }).isEmpty());
    EXPECT_EQ(scalar(*c, kCount).toInt(), 4);
    EXPECT_EQ(c->sessionId(), id);
    EXPECT_EQ(connections, 1);
}

TEST_F(LostSession, ClosingIsNotLosing) {
    auto c = connectOracle();
    c->close();
    EXPECT_EQ(errorOf([&] { scalar(*c, kCount); }), QStringLiteral("Connection is not active"));
}

} // namespace
