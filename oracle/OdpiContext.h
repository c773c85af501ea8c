#pragma once

// The process's ODPI-C context and the reading of ODPI-C's errors. The context is made on
// the first connection; when the Oracle Client cannot be loaded the attempt fails with a
// message saying what to install, and the next connection tries again (the client may
// have been installed meanwhile).

#include <QString>
#include <dpi.h>

namespace oracle {

// The context, made now if need be. Throws db::Error when ODPI-C cannot make it. Before
// ODPI-C reads its debug level, the bit that prints statements is cleared from it.
dpiContext* odpiContext();

// Clears the statement-printing bit (16) of DPI_DEBUG_LEVEL in the environment, leaving the
// other bits as they were.
void keepStatementsOutOfOdpiTrace();

// What ODPI-C says about the last failed call on this thread.
struct CallError {
    int code = 0; // the ORA- number, 0 for ODPI-C's own (DPI-) errors
    QString message;
    unsigned offset = 0; // the row of an array execution
};
CallError lastError(dpiContext* context);
CallError errorFrom(const dpiErrorInfo& info);

// The message for a workstation without the Oracle Client, ODPI-C's own text after it.
QString missingClientMessage(const QString& odpiText);

} // namespace oracle
