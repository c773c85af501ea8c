#pragma once

#include "platform/reporting/Report.h"
#include "platform/reporting/db/DataSetPipeline.h"

#include <QObject>
#include <optional>
#include <utility>

namespace rpt {
class DBText;
class Image;
class Label;
class Shape;
class SubReport;
class SystemVariable;
} // namespace rpt

namespace report {

class ReportSource;

// The pH register as it prints: the report `ppRelatorio`, its six pipelines over the window's
// data sets and the band handlers that re-query them while pages are generated. It lives
// as long as its window (the logo is fetched once per window) and reads the window's
// selection and data sets at generation time, so one instance serves every view and print.
class RelatorioLayout {
public:
    explicit RelatorioLayout(ReportSource& source);
    RelatorioLayout(const RelatorioLayout&) = delete;
    RelatorioLayout& operator=(const RelatorioLayout&) = delete;

    ReportSource& source() const { return source_; }

    // Declared before the report: its components point at them.
    rpt::DataSetPipeline ppBDEPipeline1, ppBDEPipeline2, ppBDEPipeline3, ppBDEPipeline4,
        ppBDEPipeline5, ppBDEPipeline6;
    rpt::Report ppRelatorio;

    // Components the handlers (and tests) reach; all owned by the report.
    rpt::Image* ppImage1 = nullptr;
    rpt::Label* ppLblProcedencia = nullptr;
    rpt::Label* ppLblLote = nullptr;
    rpt::Label* ppLblCamara = nullptr;
    rpt::Label* ppLabel7 = nullptr;
    rpt::SystemVariable* ppSystemVariable1 = nullptr;
    rpt::SystemVariable* ppSystemVariable2 = nullptr;
    rpt::Shape* ppShape18 = nullptr;
    rpt::DBText* ppDBText24 = nullptr;
    rpt::DBText* ppDBTextHoras = nullptr;
    rpt::SubReport* ppSubReport1 = nullptr;
    rpt::SubReport* ppSubReport2 = nullptr;
    rpt::SubReport* ppSubReport3 = nullptr;
    rpt::SubReport* ppSubReport4 = nullptr;
    rpt::SubReport* ppSubReport5 = nullptr;

    // Band handlers.
    void ppRelatorioBeforePrint(QObject* Sender);
    // "R10 - Registro de pH em Meias Carcaças - <line> - dd/mm/yyyy": the title documents carry.
    QString documentTitle() const;
    void ppHeaderBand1BeforePrint(QObject* Sender);
    void ppGroupHeaderBand1BeforePrint(QObject* Sender);
    void ppDetailBand1BeforePrint(QObject* Sender);
    void ppDetailBand5BeforePrint(QObject* Sender);
    void ppSummaryBand2BeforePrint(QObject* Sender);
    void ppSummaryBand1BeforePrint(QObject* Sender);

private:
    void buildPageHeader();
    void buildGroup();
    void buildDetail();
    void buildGroupFooter(rpt::Band* footer);
    void buildPageFooter();
    void buildSummary();

    ReportSource& source_;
    // The opening (id, chamber) whose lots cds_lotes holds in this generation.
    std::optional<std::pair<double, double>> lotsOpening_;
    // Whether a chamber footer of this generation has staged the legend keys: until one has,
    // they hold whatever an earlier view of the session left there.
    bool legendsStaged_ = false;
};

} // namespace report
