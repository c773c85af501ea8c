#pragma once

// The production driver: the plant's Oracle server through ODPI-C. It serves every
// connection whose Database (the connection block's "SERVER NAME") is not the embedded
// stand-in's "file:" URI: a TNS alias or an Easy Connect string (host[:port]/service).
// Statements go to the server as the module writes them; the server's ORA- texts come back
// unchanged as db::Error.

#include "platform/db/Driver.h"

#include <QString>
#include <cstdint>
#include <functional>

struct dpiConn;

namespace oracle {

class OracleSession;

// The call timeout when the settings give none: no round trip of a normal report comes near
// five minutes, and a network that died under a call ends it in five minutes instead of the
// quarter of an hour TCP takes to give up (README, "Connecting to the plant's Oracle server").
inline constexpr std::uint32_t kDefaultCallTimeoutSeconds = 300;

struct OracleOptions {
    // Milliseconds a single round trip may take before the call fails; 0: no limit (the
    // server's and the network's own). Needs Oracle Client 18.1 or later: an older client
    // connects without it, and the notice says so once.
    std::uint32_t callTimeoutMs = 0;
    // Rows asked for per fetch round trip after the execution's.
    std::uint32_t fetchArraySize = 1000;
    // Rows the server sends with the execution of a query text this session has not run
    // before and whose rows the module has not counted beforehand; a text run before, or
    // counted, asks for a little more than that count (see FetchSizing.h), up to the ceiling: the
    // rows of one execution that the client holds at once (a big day's anomaly list is some 20,000
    // short rows, a few MB).
    std::uint32_t prefetchRows = 1000;
    std::uint32_t prefetchCeiling = 50000;
    // Where the driver says what the user should know but that stops nothing; the default
    // writes to the standard error output.
    std::function<void(const QString&)> notice;
};

// What the notice says when the installed Oracle Client cannot set a call timeout.
QString oldClientNotice(int version, int release);

class OracleDriver : public db::Driver {
public:
    explicit OracleDriver(OracleOptions options = {}) : options_(options) {}
    bool accepts(const db::ConnectionParams& params) const override;
    // Throws db::Error: the server's text (ORA-01017, ORA-12154, ...), or, without the
    // Oracle Client, what to install followed by ODPI-C's DPI-1047 text.
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams& params) override;

private:
    void setCallTimeout(dpiConn* conn, OracleSession& session);

    OracleOptions options_;
    bool toldOldClient_ = false;
};

} // namespace oracle
