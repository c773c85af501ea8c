// The Oracle-dialect adapter end to end: any statement text is translated and run against a
// small demo plant through the embedded driver, with the module's session set up, and every
// row fetched. A refusal (db::Error) is a correct answer; anything else is a finding.
// Every ":NAME" of the text is bound, as the module binds its statements' parameters, so the
// seeds (the module's own statements, see DialectSeeds.cpp) run to the end rather than
// stopping at ORA-01008.
#include "plantdb/DemoData.h"
#include "plantdb/PlantDatabase.h"
#include "plantdb/PlantDbDriver.h"
#include "plantdb/dialect/Lexer.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const QString kUser = QStringLiteral("FUZZ");
const QString kUserPassword = QStringLiteral("Fuzz-user#1");
const QString kRolePassword = QStringLiteral("Fuzz-role#1");

db::Connection& plant() {
    static QTemporaryDir dir;
    static std::unique_ptr<db::Connection> connection = [] {
        plantdb::CreateOptions o;
        o.userName = kUser;
        o.userPassword = kUserPassword;
        o.rolePassword = kRolePassword;
        o.kdfIterations = 1000;
        plantdb::DemoOptions demo;
        demo.lastDay = QDate(2026, 12, 15);
        demo.days = 1;
        demo.animalsPerDay = 12;
        demo.chambers = 2;
        o.demo = demo;
        const QString path = dir.filePath(QStringLiteral("plant.db"));
        plantdb::createPlantDatabase(path, o);
        auto c = std::make_unique<db::Connection>();
        c->setDriver(std::make_shared<plantdb::PlantDbDriver>());
        c->params().set(QStringLiteral("Database"), plantdb::plantDbUri(path));
        c->params().set(QStringLiteral("User_Name"), kUser);
        c->params().set(QStringLiteral("Password"), kUserPassword);
        c->open();
        c->execute(QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"%1\"").arg(kRolePassword),
                   {});
        c->execute(QStringLiteral("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"), {});
        return c;
    }();
    return *connection;
}

// A value of the kind the module gives a parameter of that name: dates of the demo's day,
// "all" for the situation filter, the filters off, and the first line, company or key.
db::Value valueFor(const QString& name) {
    if (name.startsWith(QLatin1String("DATA")))
        return db::Value::fromDate(QDate(2026, 12, 15));
    if (name == QLatin1String("SITUACAO"))
        return db::Value::fromInt32(2);
    if (name.startsWith(QLatin1String("FILTRAR")))
        return db::Value::fromInt32(0);
    return db::Value::fromInt32(1);
}

db::BoundParams parametersOf(const QString& sql) {
    db::BoundParams params;
    std::vector<plantdb::dialect::Token> tokens;
    try {
        tokens = plantdb::dialect::tokenize(sql);
    } catch (const db::Error&) {
        return params; // the translation refuses the text itself
    }
    for (const auto& token : tokens) {
        if (token.type != plantdb::dialect::TokenType::Param)
            continue;
        // Token text is the name in upper case, without the colon; each name once.
        const QString& name = token.text;
        if (std::none_of(params.begin(), params.end(),
                         [&](const db::BoundParam& p) { return p.name == name; }))
            params.push_back({name, valueFor(name)});
    }
    return params;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    db::Connection& c = plant();
    const QString sql =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const db::BoundParams params = parametersOf(sql);
    try {
        auto cursor = c.openCursor(sql, params);
        std::vector<db::Value> row;
        for (int n = 0; n < 1000 && cursor->fetch(row); ++n) {
        }
    } catch (const db::Error&) {
        try {
            c.execute(sql, params);
        } catch (const db::Error&) {
        }
    }
    return 0;
}
