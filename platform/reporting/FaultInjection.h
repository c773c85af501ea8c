#pragma once

// Test-only switches that make file output fail on purpose, so tests can play a full disk
// without one. Nothing in the programs calls these; no setting, option or environment
// variable reaches them.
namespace rpt::testing {

// The n-th write (1-based, counted from this call over every checked output file) fails as
// a full disk would, and so does every later write to that same file. 0 disarms. The switch
// disarms itself once it has fired, so the next file is written normally.
void failFileWriteAt(int n);
// Writes still to go before the armed failure (0 when disarmed).
int fileWritesBeforeFailure();

} // namespace rpt::testing
