#pragma once

namespace search {

class TF_PesquisaGlobal7Report;

// The module-wide reference to the one search dialog. It holds the dialog from its creation
// until freeSearchDialog(); nothing else in the module keeps the dialog.
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;

// The one search dialog, created at its first use and owned by the module's application
// object. A window needs Qt's application object (and, on X11, a display), which loading
// the module must not require, so creation waits until a picker first opens the dialog;
// the application object is created here when the host has none.
TF_PesquisaGlobal7Report& searchDialog();

// LibExit: clears the reference, then frees the dialog. Does nothing when there is none.
void freeSearchDialog();

} // namespace search
