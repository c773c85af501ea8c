#include "platform/db/Connection.h"

#include "platform/db/Query.h"
#include "tests/search/FakeDriver.h"

#include <gtest/gtest.h>

namespace {

// Every statement a query sends is counted and shown to the observer; a role's password in
// a SET ROLE never reaches the observer.
TEST(ConnectionTest, CountsAndObservesStatementsButNeverShowsARolePassword) {
    auto driver = std::make_shared<searchtest::FakeDriver>();
    driver->responder = [](const QString&) { return searchtest::FakeResult{}; };
    db::Connection connection;
    connection.setDriver(driver);
    connection.open();
    QStringList seen;
    connection.onStatement = [&](const QString& sql) { seen << sql; };

    db::Query query(&connection);
    query.setSql(QStringLiteral("  set role ZERIM_USER identified by \"s3cret\""));
    query.execSql();
    query.setSql(QStringLiteral("SELECT 1 FROM DUAL"));
    query.open();
    query.setSql(QStringLiteral("DELETE FROM T"));
    query.execSql();

    EXPECT_EQ(connection.statementsSent(), 3u);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("SET ROLE ***"), QStringLiteral("SELECT 1 FROM DUAL"),
                           QStringLiteral("DELETE FROM T")}));
    // The server itself still gets the real statement.
    EXPECT_TRUE(driver->statements.first().contains(QStringLiteral("s3cret")));
}

} // namespace
