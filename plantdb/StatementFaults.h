#pragma once

// Test-only switch that makes the embedded server fail a statement on purpose, so tests can
// play a dropped connection or a server error at any point of a view. Nothing in the
// programs calls it; no setting, option, URI parameter or environment variable reaches it.
namespace plantdb::testing {

// The n-th statement (1-based, counted from this call over every embedded connection of
// the process) fails with "ORA-03113: end-of-file on communication channel" before it
// runs. 0 disarms; the switch disarms itself once it has fired.
void failStatementAt(int n);
// Statements still to go before the armed failure (0 when disarmed).
int statementsBeforeFailure();

} // namespace plantdb::testing

namespace plantdb {

// Throws the armed failure when it falls on the statement about to run.
void checkInjectedStatementFault();

} // namespace plantdb
