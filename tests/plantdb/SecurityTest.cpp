#include "plantdb/Security.h"

#include "PlantFixture.h"
#include "plantdb/PlantDbDriver.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace plantdb;
using namespace plantdb::test;

TEST(PasswordDigest, VerifiesOnlyTheSamePasswordAndNeverStoresIt) {
    const QString stored = hashPassword(QStringLiteral("Segredo-123"), 500);
    EXPECT_FALSE(stored.contains(QStringLiteral("Segredo")));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$500$")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("Segredo-123"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("segredo-123"), stored));
    EXPECT_FALSE(verifyPassword(QString(), stored));
    // Salted: the same password never gives the same digest twice.
    EXPECT_NE(stored, hashPassword(QStringLiteral("Segredo-123"), 500));
    // A tampered or foreign record verifies nothing.
    QString tampered = stored;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(verifyPassword(QStringLiteral("Segredo-123"), tampered));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Segredo-123"), QStringLiteral("Segredo-123")));
}

TEST(Accounts, NamesFollowTheServerRules) {
    EXPECT_TRUE(isValidAccountName(QStringLiteral("ZERIM_USER")));
    EXPECT_TRUE(isValidAccountName(QStringLiteral("pcp$1")));
    EXPECT_FALSE(isValidAccountName(QStringLiteral("1PCP")));
    EXPECT_FALSE(isValidAccountName(QStringLiteral("PCP; DROP")));
    EXPECT_FALSE(isValidAccountName(QString(31, u'A')));
}

TEST(Accounts, AnEmptyPasswordOrADuplicateIsRefused) {
    PlantFixture f;
    EXPECT_FALSE(errorOf([&] { f.db().createUser(QStringLiteral("OUTRO"), QString()); }).isEmpty());
    EXPECT_TRUE(errorOf([&] {
                    f.db().createUser(kUser, QStringLiteral("x"));
                }).startsWith(QStringLiteral("ORA-01920")));
    EXPECT_TRUE(errorOf([&] {
                    f.db().grantRole(QStringLiteral("NAO_EXISTE"), kUser);
                }).startsWith(QStringLiteral("ORA-01919")));
}

TEST(Logon, RightCredentialsConnectWhateverTheUserNameCase) {
    PlantFixture f;
    auto c = f.connect({}, false);
    EXPECT_TRUE(c->connected());
}

TEST(Logon, WrongUserOrPasswordIsDenied) {
    PlantFixture f;
    const QString denied = QStringLiteral("ORA-01017: invalid username/password; logon denied");
    struct Case {
        QString user, password;
    };
    for (const Case& k :
         {Case{kUser, QStringLiteral("errada")}, Case{kUser, kUserPassword.toLower()},
          Case{kUser, QString()}, Case{QStringLiteral("NINGUEM"), kUserPassword},
          Case{QString(), QString()}}) {
        db::Connection c;
        c.setDriver(std::make_shared<PlantDbDriver>());
        c.params().set(QStringLiteral("Database"), f.uri());
        c.params().set(QStringLiteral("User_Name"), k.user);
        c.params().set(QStringLiteral("Password"), k.password);
        EXPECT_EQ(errorOf([&] { c.open(); }), denied) << k.user.toStdString();
        EXPECT_FALSE(c.connected());
    }
}

TEST(Logon, AMissingFileIsAnErrorAndIsNotCreated) {
    PlantFixture f;
    const QString missing = QFileInfo(f.path()).absolutePath() + QStringLiteral("/nao existe.db");
    db::Connection c;
    c.setDriver(std::make_shared<PlantDbDriver>());
    c.params().set(QStringLiteral("Database"), plantDbUri(missing));
    c.params().set(QStringLiteral("User_Name"), kUser);
    c.params().set(QStringLiteral("Password"), kUserPassword);
    const QString error = errorOf([&] { c.open(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-12154"))) << error.toStdString();
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(Logon, AFileThatIsNotAPlantDatabaseIsRefused) {
    PlantFixture f;
    const QString other = f.path() + QStringLiteral(".txt");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database at all, just some text that is long enough to be read");
    }
    db::Connection c;
    c.setDriver(std::make_shared<PlantDbDriver>());
    c.params().set(QStringLiteral("Database"), plantDbUri(other));
    c.params().set(QStringLiteral("User_Name"), kUser);
    c.params().set(QStringLiteral("Password"), kUserPassword);
    const QString error = errorOf([&] { c.open(); });
    EXPECT_TRUE(error.contains(QStringLiteral("not a plant database"))) << error.toStdString();
}

TEST(Driver, AcceptsOnlySqliteFileUris) {
    PlantDbDriver driver;
    db::ConnectionParams p;
    p.set(QStringLiteral("Database"), QStringLiteral("file:/tmp/x.db"));
    EXPECT_TRUE(driver.accepts(p));
    p.set(QStringLiteral("Database"), QStringLiteral("PLANTA01"));
    EXPECT_FALSE(driver.accepts(p));
    p.set(QStringLiteral("Database"), QStringLiteral("//servidor:1521/ZERIM"));
    EXPECT_FALSE(driver.accepts(p));
}

TEST(Role, RightPasswordEnablesTheServerTables) {
    PlantFixture f;
    addSmallPlant(f.db());
    auto c = f.connect({}, false);
    // Without the role the application user sees no server table.
    EXPECT_EQ(
        errorOf([&] { scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_FIS.EMPRESA")); }),
        QStringLiteral("ORA-00942: table or view does not exist"));
    exec(*c, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"%1\"").arg(kRolePassword));
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_FIS.EMPRESA")).toInt(), 2);
}

TEST(Role, WrongPasswordUnknownOrUngrantedRoleFail) {
    PlantFixture f;
    f.db().createRole(QStringLiteral("ZERIM_ADMIN"), QStringLiteral("outra-senha-1"));
    auto c = f.connect({}, false);
    EXPECT_EQ(
        errorOf([&] { exec(*c, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY errada")); }),
        QStringLiteral("ORA-01979: missing or invalid password for role 'ZERIM_USER'"));
    EXPECT_EQ(errorOf([&] {
                  exec(*c, QStringLiteral("SET ROLE ZERIM_ADMIN IDENTIFIED BY \"outra-senha-1\""));
              }),
              QStringLiteral("ORA-01924: role 'ZERIM_ADMIN' not granted or does not exist"));
    EXPECT_EQ(errorOf([&] { exec(*c, QStringLiteral("SET ROLE NAO_HA IDENTIFIED BY x")); }),
              QStringLiteral("ORA-01924: role 'NAO_HA' not granted or does not exist"));
    // A refused role leaves the tables hidden.
    EXPECT_FALSE(errorOf([&] {
                     scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_FIS.EMPRESA"));
                 }).isEmpty());
}

TEST(Role, GrantsReadingAndTheStagingTableOnly) {
    PlantFixture f;
    addSmallPlant(f.db());
    auto c = f.connect();
    EXPECT_EQ(errorOf([&] {
                  exec(*c, QStringLiteral("DELETE ZERIM_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 40"));
              }),
              QStringLiteral("ORA-01031: insufficient privileges"));
    EXPECT_EQ(errorOf([&] {
                  exec(*c, QStringLiteral("UPDATE ZERIM_FIS.EMPRESA SET SIF = '1' WHERE "
                                          "CODIGO_EMPRESA = 1"));
              }),
              QStringLiteral("ORA-01031: insufficient privileges"));
    // The account tables are no server object at all.
    EXPECT_FALSE(
        errorOf([&] { scalar(*c, QStringLiteral("SELECT COUNT(*) FROM SEG_USUARIO")); }).isEmpty());
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ZERIM_PEC.LOTE_ABATE")).toInt(), 2);
}
