#include "report/LayoutOutput.h"

#include "forms/TCF_Preview7.h"
#include "report/ReportOutput.h"
#include "report/ReportSource.h"
#include "report/ppRelatorio.h"

#include <memory>

namespace report {

namespace {

// Draws the register with the layout of the window it is asked for. The layout is built
// on first use and kept for the window's lifetime (the logo is fetched once per window).
class LayoutOutput : public ReportOutput {
public:
    void preview(ReportSource& source) override {
        RelatorioLayout& layout = layoutFor(source);
        forms::TCF_Preview7 preview(source.dialogParent());
        preview.Execute(&layout.ppRelatorio);
    }
    void print(ReportSource& source) override {
        layoutFor(source).ppRelatorio.print(source.dialogParent());
    }

private:
    RelatorioLayout& layoutFor(ReportSource& source) {
        if (!layout_ || &layout_->source() != &source)
            layout_ = std::make_unique<RelatorioLayout>(source);
        return *layout_;
    }

    std::unique_ptr<RelatorioLayout> layout_;
};

} // namespace

void registerLayoutOutput() {
    setDefaultReportOutput([] { return std::make_unique<LayoutOutput>(); });
}

} // namespace report
