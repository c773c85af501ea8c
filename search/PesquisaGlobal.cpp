#include "search/PesquisaGlobal.h"

#include "platform/ui/Application.h"
#include "search/TF_PesquisaGlobal7Report.h"

#include <memory>

namespace search {

TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;

TF_PesquisaGlobal7Report& searchDialog() {
    if (!F_PesquisaGlobal7Report) {
        ui::application();
        F_PesquisaGlobal7Report = ui::own(std::make_unique<TF_PesquisaGlobal7Report>());
        // Unloading may free the dialog with everything else the application object still
        // owns; the reference must not outlive it.
        QObject::connect(F_PesquisaGlobal7Report, &QObject::destroyed,
                         [] { F_PesquisaGlobal7Report = nullptr; });
    }
    return *F_PesquisaGlobal7Report;
}

void freeSearchDialog() {
    TF_PesquisaGlobal7Report* dialog = F_PesquisaGlobal7Report;
    F_PesquisaGlobal7Report = nullptr;
    if (dialog)
        ui::destroyOwned(dialog);
}

} // namespace search
