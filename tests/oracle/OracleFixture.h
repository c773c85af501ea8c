#pragma once

// A small plant served twice: by the embedded driver over its file and by the Oracle driver
// through the ODPI-C test double, each with the module's session set-up, so one statement
// can be compared across the two.

#include "oracle/OracleDriver.h"
#include "tests/oracle/DoubleHandle.h"
#include "tests/plantdb/PlantFixture.h"

#include <gtest/gtest.h>

namespace oracletest {

using namespace plantdb::test;

class OracleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        odpi().resetCounts();
        odpi().refuseConnections(nullptr);
        addSmallPlant(plant.db());
    }
    void TearDown() override { odpi().refuseConnections(nullptr); }

    static const OdpiDouble& odpi() { return OdpiDouble::get(); }

    // A connection through the Oracle driver; with setUp the module's session set-up runs
    // on every connection (as the session module's after-connect handler does).
    std::unique_ptr<db::Connection> connectOracle(oracle::OracleOptions options = {},
                                                  bool setUp = true,
                                                  const QString& password = kUserPassword) {
        auto c = std::make_unique<db::Connection>();
        c->setDriver(std::make_shared<oracle::OracleDriver>(options));
        c->params().set(QStringLiteral("Database"), plant.serverName());
        c->params().set(QStringLiteral("User_Name"), kUser);
        c->params().set(QStringLiteral("Password"), password);
        if (setUp)
            c->afterConnect = [this](db::Connection& s) {
                ++connections;
                exec(s,
                     QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"%1\"").arg(kRolePassword));
                exec(s, QStringLiteral("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"));
                exec(s, QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"),
                     {{QStringLiteral("empresa"), db::Value::fromDouble(1)}});
            };
        c->open();
        return c;
    }

    PlantFixture plant;
    int connections = 0;
};

} // namespace oracletest
