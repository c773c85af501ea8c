#include "report/LayoutOutput.h"

#include "forms/TCF_Preview7.h"
#include "platform/db/Connection.h"
#include "report/RelatorioDataSets.h"
#include "report/ReportOutput.h"
#include "report/ReportSource.h"
#include "report/ppRelatorio.h"

#include <memory>
#include <utility>

namespace report {

namespace {

// Draws the register with the layout of the window it is asked for. The layout is built
// on first use and kept for the window's lifetime (the logo is fetched once per window).
class LayoutOutput : public ReportOutput {
public:
    explicit LayoutOutput(FileExportsFor exports) : exports_(std::move(exports)) {}
    void preview(ReportSource& source) override {
        RelatorioLayout& layout = layoutFor(source);
        forms::TCF_Preview7 preview(source.dialogParent());
        // The band handlers' queries run inside the preview's generation: the window keeps
        // answering while the server is at a long one (outside a generation nothing runs).
        db::Connection& connection = *source.dataSets().Q_Relatorio.connection();
        connection.setWhileRunning([&layout] { layout.ppRelatorio.interleave(); });
        struct Stop {
            db::Connection& connection;
            ~Stop() { connection.setWhileRunning({}); }
        } stop{connection};
        preview.Execute(&layout.ppRelatorio);
    }
    void print(ReportSource& source) override {
        layoutFor(source).ppRelatorio.print(source.dialogParent());
    }

private:
    RelatorioLayout& layoutFor(ReportSource& source) {
        if (!layout_ || &layout_->source() != &source) {
            layout_ = std::make_unique<RelatorioLayout>(source);
            if (exports_)
                layout_->ppRelatorio.outputOptions().exports = exports_(source);
        }
        return *layout_;
    }

    FileExportsFor exports_;
    std::unique_ptr<RelatorioLayout> layout_;
};

} // namespace

void registerLayoutOutput(FileExportsFor exports) {
    setDefaultReportOutput(
        [exports = std::move(exports)] { return std::make_unique<LayoutOutput>(exports); });
}

} // namespace report
