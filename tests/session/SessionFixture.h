#pragma once

#include "host/ConnectionBlock.h"
#include "host/SessionSync.h"
#include "platform/db/Query.h"
#include "session/Drivers.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"
#include "tests/plantdb/PlantFixture.h"

#include <memory>

namespace sessiontest {

using namespace plantdb::test;

// A plant database file and the module's session module over it, reached through the
// module-wide reference as the module's own code reaches it.
class SessionFixture {
public:
    explicit SessionFixture(QString rolePassword = kRolePassword) {
        session::registerDrivers();
        session::SessionSettings settings;
        settings.rolePassword = std::move(rolePassword);
        library = std::make_unique<session::TGlobal_Library>(settings);
        session::Global_Library = library.get();
    }
    ~SessionFixture() { session::Global_Library = nullptr; }

    QByteArray block(const QString& company = QStringLiteral("1"),
                     const QString& password = kUserPassword) const {
        QString text = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n")
                           .arg(plant.serverName(), kUser, password);
        if (!company.isNull())
            text += QStringLiteral("DEFAULT COMPANY=%1\r\n").arg(company);
        return text.toUtf8();
    }

    // What DBSyncXE does with a block.
    void sync(const QByteArray& bytes) {
        host::applyConnectionBlock(connection(), host::ConnectionBlock::parse(bytes.constData()));
        connection().open();
    }

    db::Connection& connection() { return library->DBXConnection; }
    double company() {
        return scalar(connection(), QStringLiteral("SELECT ZERIM.PKG_ZERIM.GET_EMPRESA FROM DUAL"))
            .toDouble();
    }

    PlantFixture plant;
    std::unique_ptr<session::TGlobal_Library> library;
};

} // namespace sessiontest
