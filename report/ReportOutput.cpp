#include "report/ReportOutput.h"

#include <stdexcept>
#include <utility>

namespace report {

namespace {

ReportOutputFactory& defaultFactory() {
    static ReportOutputFactory factory;
    return factory;
}

} // namespace

void setDefaultReportOutput(ReportOutputFactory factory) {
    defaultFactory() = std::move(factory);
}

std::unique_ptr<ReportOutput> defaultReportOutput() {
    const ReportOutputFactory& factory = defaultFactory();
    if (!factory)
        throw std::logic_error("no default report output registered");
    return factory();
}

} // namespace report
