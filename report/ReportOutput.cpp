#include "report/ReportOutput.h"

#include "forms/TCF_Preview7.h"
#include "platform/db/Connection.h"
#include "report/TF_RMapaRegistroPHV6.h"
#include "report/ppRelatorio.h"

namespace report {

namespace {

// Draws the register with the layout of the window it is asked for. The layout is built
// on first use and kept for the window's lifetime (the logo is fetched once per window).
class LayoutOutput : public ReportOutput {
public:
    void preview(TF_RMapaRegistroPHV6& window) override {
        RelatorioLayout& layout = layoutFor(window);
        TCF_Preview7 preview(&window);
        // The band handlers' queries run inside the preview's generation: the window keeps
        // answering while the server is at a long one (outside a generation nothing runs).
        db::Connection& connection = window.connection();
        connection.setWhileRunning([&layout] { layout.ppRelatorio.interleave(); });
        struct Stop {
            db::Connection& connection;
            ~Stop() { connection.setWhileRunning({}); }
        } stop{connection};
        preview.Execute(&layout.ppRelatorio);
    }
    void print(TF_RMapaRegistroPHV6& window) override {
        layoutFor(window).ppRelatorio.print(&window);
    }

private:
    RelatorioLayout& layoutFor(TF_RMapaRegistroPHV6& window) {
        if (!layout_ || &layout_->window() != &window)
            layout_ = std::make_unique<RelatorioLayout>(window);
        return *layout_;
    }

    std::unique_ptr<RelatorioLayout> layout_;
};

} // namespace

std::unique_ptr<ReportOutput> defaultReportOutput() {
    return std::make_unique<LayoutOutput>();
}

} // namespace report
