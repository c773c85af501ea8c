// The context, errors and connections of the ODPI-C test double. A connection opens the
// embedded plant database named by the connect string, with the user's credentials, so a
// logon the embedded server refuses is refused here with the same server text.
#include "DoubleControl.h"
#include "DoubleNetwork.h"
#include "Handles.h"
#include "plantdb/PlantDbDriver.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Error.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

thread_local int lastCode = 0;
thread_local QByteArray lastMessage;
thread_local std::uint32_t lastOffset = 0;

const char kHost[] = "r10-double:1521/";

} // namespace

DoubleState& doubleState() {
    static DoubleState state;
    return state;
}

int oracleCode(const QString& message) {
    static const QRegularExpression ora(QStringLiteral("^ORA-(\\d+)"));
    const auto m = ora.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

namespace {
// Calls nest (a statement's release releases its connection): only the outer one is timed.
thread_local int callDepth = 0;

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

CallScope::CallScope() : start_(0), outer_(callDepth++ == 0) {
    if (!outer_)
        return;
    lastCode = 0;
    lastMessage.clear();
    lastOffset = 0;
    start_ = now();
}

CallScope::~CallScope() {
    --callDepth;
    if (outer_)
        doubleState().nanosInside += static_cast<std::uint64_t>(now() - start_);
}

bool connected(const dpiConn* conn, int& rc) {
    if (!conn->dead)
        return true;
    rc = failWith(QStringLiteral("DPI-1010: not connected"));
    return false;
}

bool reachServer(dpiConn* conn, int& rc) {
    if (!connected(conn, rc))
        return false;
    networkRoundTrip();
    if (!conn->dropped)
        return true;
    // dpiError__setFromOCI in 4.6: an error that means the session is gone (ORA-03113
    // here) marks it dead and comes back as one message with code 0.
    conn->dead = true;
    rc = failWith(QStringLiteral("DPI-1080: connection was closed by ORA-3113"));
    return false;
}

void endServerSession(dpiConn& conn) {
    doubleState().rolledBackRows += conn.uncommittedRows;
    conn.uncommittedRows = 0;
}

int failWith(const QString& message, std::uint32_t offset) {
    lastCode = oracleCode(message);
    lastMessage = message.toUtf8();
    lastOffset = offset;
    return DPI_FAILURE;
}

void fillError(dpiErrorInfo* info, int code, const QByteArray& message, std::uint32_t offset) {
    *info = dpiErrorInfo{};
    info->code = code;
    info->message = message.constData();
    info->messageLength = static_cast<std::uint32_t>(message.size());
    info->encoding = "UTF-8";
    info->fnName = "";
    info->action = "";
    info->sqlState = "";
    info->offset = offset;
    info->offset16 = static_cast<std::uint16_t>(offset);
}

extern "C" {

int dpiContext_createWithParams(unsigned int majorVersion, unsigned int minorVersion,
                                dpiContextCreateParams*, dpiContext** context,
                                dpiErrorInfo* errorInfo) {
    if (majorVersion != DPI_MAJOR_VERSION || minorVersion > DPI_MINOR_VERSION) {
        static const QByteArray text =
            QStringLiteral("DPI-1020: application requires ODPI-C %1 (min %1.%2) but is using a "
                           "shared library at version %3.%4")
                .arg(majorVersion)
                .arg(minorVersion)
                .arg(DPI_MAJOR_VERSION)
                .arg(DPI_MINOR_VERSION)
                .toUtf8();
        fillError(errorInfo, 0, text, 0);
        return DPI_FAILURE;
    }
    // ODPI-C reads its debug level once, when the process makes its first context.
    DoubleState& state = doubleState();
    if (state.debugLevel < 0) {
        const char* level = std::getenv("DPI_DEBUG_LEVEL");
        state.debugLevel = level ? std::strtol(level, nullptr, 10) : 0;
    }
    *context = new dpiContext;
    return DPI_SUCCESS;
}

int dpiContext_getClientVersion(const dpiContext*, dpiVersionInfo* versionInfo) {
    const CallScope call;
    const DoubleState& state = doubleState();
    *versionInfo = dpiVersionInfo{};
    versionInfo->versionNum = state.clientVersion;
    versionInfo->releaseNum = state.clientRelease;
    versionInfo->fullVersionNum =
        static_cast<uint32_t>(state.clientVersion * 100000000 + state.clientRelease * 1000000);
    return DPI_SUCCESS;
}

int dpiContext_destroy(dpiContext* context) {
    delete context;
    return DPI_SUCCESS;
}

void dpiContext_getError(const dpiContext*, dpiErrorInfo* info) {
    fillError(info, lastCode, lastMessage, lastOffset);
}

int dpiContext_initCommonCreateParams(const dpiContext*, dpiCommonCreateParams* params) {
    std::memset(params, 0, sizeof *params);
    params->encoding = "UTF-8";
    params->nencoding = "UTF-8";
    return DPI_SUCCESS;
}

int dpiContext_initConnCreateParams(const dpiContext*, dpiConnCreateParams* params) {
    std::memset(params, 0, sizeof *params);
    return DPI_SUCCESS;
}

int dpiConn_create(const dpiContext*, const char* userName, uint32_t userNameLength,
                   const char* password, uint32_t passwordLength, const char* connectString,
                   uint32_t connectStringLength, const dpiCommonCreateParams* commonParams,
                   dpiConnCreateParams*, dpiConn** conn) {
    const CallScope call;
    DoubleState& state = doubleState();
    if (!state.refusal.isEmpty())
        return failWith(QString::fromUtf8(state.refusal));
    if (!commonParams || !commonParams->encoding ||
        std::strcmp(commonParams->encoding, "UTF-8") != 0)
        return failWith(QStringLiteral("DPI-1001: the connection must ask for UTF-8 texts"));
    const QString target = QString::fromUtf8(connectString, connectStringLength);
    if (!target.startsWith(QLatin1String(kHost)))
        return failWith(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    const QString path = QUrl::fromPercentEncoding(target.mid(int(std::strlen(kHost))).toUtf8());
    db::ConnectionParams params;
    params.set(QStringLiteral("Database"), plantdb::plantDbUri(path));
    params.set(QStringLiteral("User_Name"), QString::fromUtf8(userName, userNameLength));
    params.set(QStringLiteral("Password"), QString::fromUtf8(password, passwordLength));
    try {
        auto made = std::make_unique<dpiConn>();
        made->plant = plantdb::PlantDbDriver().connect(params);
        made->file = path;
        networkConnect();
        *conn = made.release();
        state.open.push_back(*conn);
    } catch (const std::exception& e) {
        return failWith(QString::fromUtf8(e.what()));
    }
    return DPI_SUCCESS;
}

int dpiConn_release(dpiConn* conn) {
    const CallScope call;
    if (--conn->refs == 0) {
        if (!conn->dead && !conn->dropped)
            networkRoundTrip(); // the log-off
        // Closing the session rolls back what it left uncommitted (ODPI-C's default close).
        endServerSession(*conn);
        auto& open = doubleState().open;
        open.erase(std::remove(open.begin(), open.end(), conn), open.end());
        delete conn;
    }
    return DPI_SUCCESS;
}

int dpiConn_setCallTimeout(dpiConn* conn, uint32_t value) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!connected(conn, rc))
        return rc;
    // Call timeouts came with Oracle Client 18.1 (dpiUtils__checkClientVersion).
    const DoubleState& state = doubleState();
    if (state.clientVersion < 18 || (state.clientVersion == 18 && state.clientRelease < 1))
        return failWith(QStringLiteral("DPI-1050: Oracle Client library is at version %1.%2 but "
                                       "version 18.1 or higher is needed")
                            .arg(state.clientVersion)
                            .arg(state.clientRelease));
    conn->callTimeout = value;
    doubleState().lastCallTimeout = value;
    return DPI_SUCCESS;
}

int dpiConn_getIsHealthy(dpiConn* conn, int* isHealthy) {
    const CallScope call;
    // The server status OCI keeps without a round trip: a network that went silent is still
    // "normal" until a call finds out.
    *isHealthy = conn->dead ? 0 : 1;
    return DPI_SUCCESS;
}

int dpiConn_commit(dpiConn* conn) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!reachServer(conn, rc))
        return rc;
    ++doubleState().executions;
    conn->uncommittedRows = 0;
    return DPI_SUCCESS;
}

int dpiConn_rollback(dpiConn* conn) {
    const CallScope call;
    int rc = DPI_SUCCESS;
    if (!reachServer(conn, rc))
        return rc;
    ++doubleState().executions;
    endServerSession(*conn);
    return DPI_SUCCESS;
}

std::uint64_t r10double_executions() {
    return doubleState().executions;
}

std::uint64_t r10double_fetchTrips() {
    return doubleState().fetchTrips;
}

void r10double_resetCounts() {
    doubleState().executions = 0;
    doubleState().fetchTrips = 0;
    resetNetworkCounts();
    doubleState().lastCallTimeout = 0;
    doubleState().rolledBackRows = 0;
    doubleState().nanosInside = 0;
    doubleState().clientVersion = kDefaultClientVersion;
    doubleState().clientRelease = kDefaultClientRelease;
    doubleState().declared.clear();
}

std::uint64_t r10double_nanosInside() {
    return doubleState().nanosInside;
}

long r10double_debugLevel() {
    return doubleState().debugLevel;
}

void r10double_setClientVersion(int version, int release) {
    doubleState().clientVersion = version;
    doubleState().clientRelease = release;
}

void r10double_dropSessions() {
    for (dpiConn* c : doubleState().open)
        if (!c->dropped) {
            c->dropped = true;
            endServerSession(*c);
        }
}

void r10double_discardPackageState() {
    for (dpiConn* c : doubleState().open)
        if (!c->dropped && !c->dead)
            c->packageStateDiscarded = true;
}

std::uint64_t r10double_uncommittedRows() {
    std::uint64_t rows = 0;
    for (const dpiConn* c : doubleState().open)
        rows += c->uncommittedRows;
    return rows;
}

std::uint64_t r10double_rolledBackRows() {
    return doubleState().rolledBackRows;
}

void r10double_refuseConnections(const char* message) {
    doubleState().refusal = message ? QByteArray(message) : QByteArray();
}

void r10double_stallNextCall() {
    doubleState().stall = true;
}

std::uint32_t r10double_lastCallTimeout() {
    return doubleState().lastCallTimeout;
}

std::uint32_t r10double_connectString(const char* path, char* out, std::uint32_t size) {
    const QByteArray text = QByteArray(kHost) + QUrl::toPercentEncoding(QString::fromUtf8(path));
    const auto needed = static_cast<std::uint32_t>(text.size() + 1);
    if (out && size > 0) {
        const std::uint32_t n = std::min(size - 1, needed - 1);
        std::memcpy(out, text.constData(), n);
        out[n] = '\0';
    }
    return needed;
}

} // extern "C"
