#include "platform/db/FormatSettings.h"
#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace sessiontest {
namespace {

struct CompanyCase {
    const char* value; // nullptr: no line at all
    double expected;
};

class DefaultCompanyTest : public ::testing::TestWithParam<CompanyCase> {};

TEST_P(DefaultCompanyTest, SelectsTheBlocksCompanyOrZero) {
    SessionFixture f;
    const auto& c = GetParam();
    f.sync(f.block(c.value ? QString::fromUtf8(c.value) : QString()));
    EXPECT_DOUBLE_EQ(f.company(), c.expected);
}

void PrintTo(const CompanyCase& c, std::ostream* os) {
    *os << (c.value ? (*c.value ? c.value : "empty") : "absent");
}

INSTANTIATE_TEST_SUITE_P(Values, DefaultCompanyTest,
                         ::testing::Values(CompanyCase{"7", 7}, CompanyCase{"12", 12},
                                           CompanyCase{"", 0}, CompanyCase{"abc", 0},
                                           CompanyCase{nullptr, 0}));

// The company is read with the module's decimal separator and nothing else: thousands
// separators make the text unreadable (company 0), as any other stray character does.
TEST(SessionSetUp, TheCompanyIsReadWithTheDecimalSeparatorAlone) {
    auto& fs = db::FormatSettings::instance();
    const QChar saved = fs.decimalSeparator;
    struct Case {
        char16_t decimal;
        const char* text;
        double expected;
    };
    for (const Case& c : {Case{u',', "1.234", 0}, Case{u',', "1.234,5", 0}, Case{u',', "1,5", 1.5},
                          Case{u',', " 12 ", 12}, Case{u',', "-3", -3}, Case{u',', "1.5", 0},
                          Case{u'.', "1,234", 0}, Case{u'.', "1.5", 1.5}, Case{u'.', "1 234", 0},
                          Case{u'.', "7", 7}, Case{u'.', "nan", 0}, Case{u'.', "inf", 0}}) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.decimal)) + " " + c.text);
        fs.decimalSeparator = QChar(c.decimal);
        EXPECT_DOUBLE_EQ(session::companyFromParameter(QString::fromUtf8(c.text)), c.expected);
    }
    fs.decimalSeparator = saved;

    // Through the session set-up: "1.234" under a ',' decimal selects company 0.
    fs.decimalSeparator = QLatin1Char(',');
    SessionFixture f;
    f.sync(f.block(QStringLiteral("1.234")));
    fs.decimalSeparator = saved;
    EXPECT_DOUBLE_EQ(f.company(), 0);
}

TEST(SessionSetUp, LanguageParametersAreSetAfterConnecting) {
    SessionFixture f;
    f.sync(f.block());
    EXPECT_EQ(scalar(f.connection(), QStringLiteral("SELECT TO_CHAR(1234.5, 'FM999G999G999D90') "
                                                    "FROM DUAL"))
                  .toString(),
              QStringLiteral("1.234,50"));
}

TEST(SessionSetUp, WrongRolePasswordFailsAndSetsNothingElse) {
    SessionFixture f(QStringLiteral("not-the-role-password"));
    const QString error = errorOf([&] { f.sync(f.block(QStringLiteral("7"))); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-01979"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("not-the-role-password")));
    // The connection is established and stays open; the later set-up steps never ran.
    ASSERT_TRUE(f.connection().connected());
    EXPECT_NE(f.company(), 7.0);
    EXPECT_EQ(scalar(f.connection(), QStringLiteral("SELECT TO_CHAR(1.5, 'FM990D00') FROM DUAL"))
                  .toString(),
              QStringLiteral("1.50"));
}

TEST(SessionSetUp, WrongCredentialsAndMissingFilesFailWithTheServersMessage) {
    SessionFixture f;
    EXPECT_EQ(errorOf([&] { f.sync(f.block(QStringLiteral("1"), QStringLiteral("wrong"))); }),
              QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_FALSE(f.connection().connected());
    SessionFixture missing;
    const QByteArray block = "SERVER NAME=file:/nonexistent/plant.db\nUSER NAME=PCP\nPASSWORD=x";
    EXPECT_TRUE(errorOf([&] { missing.sync(block); }).startsWith(QStringLiteral("ORA-12154")));
    // A service name goes to the Oracle driver: without the Oracle Client it says what to
    // install (ODPI-C's DPI-1047 after it); with one, the unknown alias is the server's
    // ORA-12154.
    const QByteArray oracle = "SERVER NAME=PLANTPROD\nUSER NAME=PCP\nPASSWORD=x";
    const QString unreachable = errorOf([&] { missing.sync(oracle); });
    EXPECT_TRUE(unreachable.contains(QStringLiteral("DPI-1047")) ||
                unreachable.startsWith(QStringLiteral("ORA-12154")))
        << unreachable.toStdString();
}

TEST(SessionSetUp, PasswordLosesItsTrailingBlank) {
    SessionFixture f;
    f.sync(f.block(QStringLiteral("1"), kUserPassword + QStringLiteral(" ")));
    EXPECT_TRUE(f.connection().connected());
}

TEST(SessionSync, ABlockWithACompanyReconnectsAndSelectsItAgain) {
    SessionFixture f;
    f.sync(f.block(QStringLiteral("1")));
    exec(f.connection(), QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"),
         {{QStringLiteral("empresa"), db::Value::fromDouble(3)}});
    EXPECT_DOUBLE_EQ(f.company(), 3);
    f.sync(f.block(QStringLiteral("2")));
    EXPECT_DOUBLE_EQ(f.company(), 2);
}

TEST(SessionSync, ABlockThatChangesNothingKeepsTheSession) {
    SessionFixture f;
    f.sync(f.block(QString()));
    // Staged rows live as long as the database session: they show whether it was renewed.
    exec(f.connection(),
         QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 1)"));
    f.sync(f.block(QString()));
    EXPECT_DOUBLE_EQ(
        scalar(f.connection(),
               QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 9"))
            .toDouble(),
        1);
    f.sync(f.block(QStringLiteral("1")));
    EXPECT_DOUBLE_EQ(
        scalar(f.connection(),
               QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN WHERE CHAVE = 9"))
            .toDouble(),
        0);
}

TEST(SessionSettings, RoleSettingsCannotChangeTheStatement) {
    session::SessionSettings s;
    s.rolePassword = QStringLiteral("pw");
    s.roleName = QStringLiteral("ZERIM_USER; DROP");
    EXPECT_ANY_THROW(session::TGlobal_Library::setRoleStatement(s));
    s.roleName = QStringLiteral("ZERIM_USER");
    s.rolePassword = QStringLiteral("a\"b");
    EXPECT_ANY_THROW(session::TGlobal_Library::setRoleStatement(s));
    s.rolePassword.clear();
    EXPECT_ANY_THROW(session::TGlobal_Library::setRoleStatement(s));
}

} // namespace
} // namespace sessiontest
