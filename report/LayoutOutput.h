#pragma once

namespace report {

// Makes the register in the preview window (or on the printer) the output of every report
// window created from now on. Called by the module's start-up and by programs and tests that
// show the register; static libraries drop registrations that nothing calls.
void registerLayoutOutput();

} // namespace report
