#include "report/ReportOutput.h"

#include "platform/ui/Messages.h"

namespace report {

namespace {

// Stands in while the layout is not built: the data set is open, but there is nothing to
// draw it with yet, and the user is told so instead of seeing nothing.
class LayoutMissingOutput : public ReportOutput {
public:
    void preview(TF_RMapaRegistroPHV6&) override { tell(); }
    void print(TF_RMapaRegistroPHV6&) override { tell(); }

private:
    static void tell() {
        ui::showInformation(
            QStringLiteral("O leiaute do relatório ainda não está disponível nesta versão."));
    }
};

} // namespace

std::unique_ptr<ReportOutput> defaultReportOutput() {
    return std::make_unique<LayoutMissingOutput>();
}

} // namespace report
