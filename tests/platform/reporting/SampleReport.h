#pragma once

#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"

#include <map>
#include <memory>
#include <vector>

namespace rpt::test {

// A landscape register built with every feature the engine offers: a logo, a page per
// group with its header reprinted on continuation pages, a lots grid filled across, a
// two-column readings table filled down then across with coloured cells, totals with a
// calculated sum and a nested legend kept together, a footer with "page n of m". Handlers
// re-query the child pipelines the way a report window does.
class SampleReport {
public:
    // `readings[i]` is the number of readings of opening i; openings are spread over
    // `groups` groups (one opening more for the first group when readings allow).
    SampleReport(int groups, std::vector<int> readings);

    Report report;
    TablePipeline openings;
    TablePipeline readingsPipe;
    TablePipeline lots;
    TablePipeline totals;
    TablePipeline legend;

    Band* readingRow = nullptr;
    Shape* statusCell = nullptr;
    DBText* statusText = nullptr;
    int groupHeaderPrints = 0;

private:
    void buildData(int groups, const std::vector<int>& readings);
    void buildLayout();

    std::map<int, std::vector<std::vector<QVariant>>> readingRows_;
    std::map<int, std::vector<std::vector<QVariant>>> lotRows_;
    std::map<int, std::vector<std::vector<QVariant>>> totalRows_;
};

QImage sampleLogo();

} // namespace rpt::test
