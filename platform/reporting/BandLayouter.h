#pragma once

// Internal to the generator: lays one band out for the record at hand, before pagination
// decides where it goes.

#include "platform/reporting/GenerationState.h"

#include <QString>
#include <vector>

namespace rpt {

class Band;
class Pipeline;

namespace detail {

// Runs the components' before-print handlers, places the visible ones relative to the
// band, fills texts in from the pipelines and measures them, and grows stretching bands and
// regions around their content. Sub-reports are only collected: pagination runs them.
class BandLayouter {
public:
    // `pipeline` is the running report's own, used by texts that name none.
    BandLayouter(Generation& gen, Pipeline* pipeline) : gen_(gen), pipeline_(pipeline) {}

    BandLayout layout(Band* band);

private:
    void layoutList(const std::vector<Component*>& comps, int parent, BandLayout& layout);
    void layoutText(Placed& p);
    QString textOf(TextComponent* t, bool* pageVariable);

    Generation& gen_;
    Pipeline* pipeline_;
};

} // namespace detail
} // namespace rpt
