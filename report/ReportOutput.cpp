#include "report/ReportOutput.h"

#include "forms/TCF_Preview7.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "report/ppRelatorio.h"

namespace report {

namespace {

// Draws the register with the layout of the window it is asked for. The layout is built
// on first use and kept for the window's lifetime (the logo is fetched once per window).
class LayoutOutput : public ReportOutput {
public:
    explicit LayoutOutput(std::vector<rpt::FileExport> exports) : exports_(std::move(exports)) {}

    void preview(TF_RMapaRegistroPHV6& window) override {
        RelatorioLayout& layout = layoutFor(window);
        TCF_Preview7 preview(&window);
        preview.Execute(&layout.ppRelatorio);
    }
    void print(TF_RMapaRegistroPHV6& window) override {
        layoutFor(window).ppRelatorio.print(&window);
    }

private:
    RelatorioLayout& layoutFor(TF_RMapaRegistroPHV6& window) {
        if (!layout_ || &layout_->window() != &window) {
            layout_ = std::make_unique<RelatorioLayout>(window);
            layout_->ppRelatorio.outputOptions().exports = exports_;
        }
        return *layout_;
    }

    std::vector<rpt::FileExport> exports_;
    std::unique_ptr<RelatorioLayout> layout_;
};

} // namespace

std::unique_ptr<ReportOutput> defaultReportOutput(std::vector<rpt::FileExport> exports) {
    return std::make_unique<LayoutOutput>(std::move(exports));
}

} // namespace report
