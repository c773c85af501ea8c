/*
 * Finds the control functions of the ODPI-C test double by symbol name and hands them to tests as
 * typed function pointers. The first call to get() has load() fill the one shared table through
 * find(), and later calls return that same table by const reference. A missing symbol throws, so a
 * caller holds either a complete table or none.
 */
#pragma once

// The ODPI-C test double's controls, found in the running process (the double is loaded in
// place of ODPI-C, so nothing links against it by name).

#include "tests/oracle/double/DoubleControl.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace oracletest {

struct OdpiDouble {
    // decltype does not evaluate its operand, so the pointer takes its type from the header
    // without making the linker look for the symbol.
    decltype(&r10double_executions) executions = nullptr;
    decltype(&r10double_fetchTrips) fetchTrips = nullptr;
    decltype(&r10double_resetCounts) resetCounts = nullptr;
    decltype(&r10double_roundTrips) roundTrips = nullptr;
    decltype(&r10double_setRoundTripMs) setRoundTripMs = nullptr;
    decltype(&r10double_dropSessions) dropSessions = nullptr;
    decltype(&r10double_discardPackageState) discardPackageState = nullptr;
    decltype(&r10double_uncommittedRows) uncommittedRows = nullptr;
    decltype(&r10double_rolledBackRows) rolledBackRows = nullptr;
    decltype(&r10double_refuseConnections) refuseConnections = nullptr;
    decltype(&r10double_stallNextCall) stallNextCall = nullptr;
    decltype(&r10double_lastCallTimeout) lastCallTimeout = nullptr;
    decltype(&r10double_setClientVersion) setClientVersion = nullptr;
    decltype(&r10double_describeColumnAs) describeColumnAs = nullptr;
    decltype(&r10double_debugLevel) debugLevel = nullptr;

    // Throws when ODPI-C in this process is not the double.
    static const OdpiDouble& get() {
        // If load() throws, the static stays uninitialised and the next call searches again.
        static const OdpiDouble d = load();
        return d;
    }

private:
    // F is deduced from the field, so the cast follows the header's signature; the name is a plain
    // string the compiler cannot check against it.
    template <typename F> static void find(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
        if (!f)
            throw std::runtime_error(std::string("the ODPI-C test double is not loaded: no ") +
                                     name);
    }
    // A new control needs a field above and a line here, or its pointer stays null.
    static OdpiDouble load() {
        OdpiDouble d;
        find(d.executions, "r10double_executions");
        find(d.fetchTrips, "r10double_fetchTrips");
        find(d.resetCounts, "r10double_resetCounts");
        find(d.roundTrips, "r10double_roundTrips");
        find(d.setRoundTripMs, "r10double_setRoundTripMs");
        find(d.dropSessions, "r10double_dropSessions");
        find(d.discardPackageState, "r10double_discardPackageState");
        find(d.uncommittedRows, "r10double_uncommittedRows");
        find(d.rolledBackRows, "r10double_rolledBackRows");
        find(d.refuseConnections, "r10double_refuseConnections");
        find(d.stallNextCall, "r10double_stallNextCall");
        find(d.lastCallTimeout, "r10double_lastCallTimeout");
        find(d.setClientVersion, "r10double_setClientVersion");
        find(d.describeColumnAs, "r10double_describeColumnAs");
        find(d.debugLevel, "r10double_debugLevel");
        return d;
    }
};

} // namespace oracletest
