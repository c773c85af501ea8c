#pragma once

#include <QDate>
#include <QString>

class QWidget;

namespace report {

class RelatorioDataSets;
struct ReportFilters;

// What the printed register reads of whoever asks for it (the report window): the selection,
// the header texts its lists produced, and the data sets its band handlers re-query. The
// layout and the outputs know the window only through this, so they build without it.
class ReportSource {
public:
    virtual RelatorioDataSets& dataSets() = 0;
    virtual ReportFilters filters() const = 0;
    // The register's name as the window is titled; documents add the slaughter date to it.
    virtual QString reportTitle() const = 0;
    virtual QDate slaughterDate() const = 0;
    // Whether the page header prints the issue date (a company setting).
    virtual bool printsIssueDate() const = 0;
    // The header texts of the destination, lot and chamber lists ("<Todas>" when empty).
    virtual QString destinationsCaption() const = 0;
    virtual QString lotsCaption() const = 0;
    virtual QString chambersCaption() const = 0;
    // Stages the legend keys for the current chamber opening.
    virtual void stageLegends() = 0;
    // The window a preview or a print dialog belongs to.
    virtual QWidget* dialogParent() = 0;

protected:
    ~ReportSource() = default;
};

} // namespace report
