#pragma once

#include "platform/reporting/Printing.h"

namespace rpt {

// The print dialog's choices a user expects to find again at the next print: whether to print
// to a file, the file's type and its name. Kept per user with QSettings, in a file of their
// own ("r10ph/impressao.ini" in the user's configuration folder), never in the module's
// settings file, which holds a password and is kept private.
namespace printChoices {

// Puts the remembered choices into a proposal. A remembered file whose folder is gone is
// left out (the proposal keeps its own name); nothing remembered leaves it as it is.
void recall(PrintSettings& proposal);
// Keeps what the user chose in the dialog for the next print.
void remember(const PrintSettings& chosen);

} // namespace printChoices
} // namespace rpt
