#pragma once

#include "platform/reporting/Band.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Units.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace rpt::test {

// A plain list report: a page header with a title, a row per record ("Linha n") 5 mm
// high, a footer with "Página n de m". Fifty rows fill a portrait A4 page.
struct SyntheticReport {
    static constexpr int kRowsPerPage = 50;

    TablePipeline data;
    Report report;
    // Runs before each row prints (to make a generation fail part-way).
    std::function<void(int row)> onRow;

    explicit SyntheticReport(int pages, Orientation orientation = Orientation::Portrait) {
        std::vector<std::vector<QVariant>> rows;
        for (int i = 1; i <= pages * kRowsPerPage; ++i)
            rows.push_back({i, QStringLiteral("Linha %1").arg(i)});
        data.setData({QStringLiteral("N"), QStringLiteral("ITEM")}, rows);
        report.setDataPipeline(&data);
        PageSetup setup = PageSetup::a4(orientation);
        setup.marginTop = mm(10);
        setup.marginBottom = mm(12);
        report.setPageSetup(setup);

        Band* header = report.addBand(BandType::PageHeader);
        header->setHeight(mm(15));
        auto* title = header->add<Label>(QStringLiteral("lblTitulo"));
        title->setCaption(QStringLiteral("Relatório sintético"));
        title->setFont(QStringLiteral("Arial"), 14, true);
        title->setBounds(mm(0), mm(0), mm(150), mm(8));
        auto* frame = header->add<Shape>(QStringLiteral("shpFaixa"));
        frame->setBounds(mm(0), mm(10), setup.printableWidth(), mm(4));
        frame->setBrushColor(QColor(220, 220, 220));

        Band* detail = report.addBand(BandType::Detail);
        detail->setHeight(mm(5));
        auto* item = detail->add<DBText>(QStringLiteral("txtItem"));
        item->setDataField(QStringLiteral("ITEM"));
        item->setFont(QStringLiteral("Arial"), 9);
        item->setBounds(mm(0), mm(0.5), mm(80), mm(4));
        detail->setBeforePrint([this](QObject*) {
            if (onRow)
                onRow(data.value(QStringLiteral("N")).toInt());
        });

        Band* footer = report.addBand(BandType::PageFooter);
        footer->setHeight(mm(8));
        auto* page = footer->add<SystemVariable>(QStringLiteral("varPagina"));
        page->setVarType(SystemVariableType::PageSetDesc);
        page->setFont(QStringLiteral("Arial"), 8);
        page->setAlignment(HAlign::Right);
        page->setBounds(setup.printableWidth() - mm(60), mm(2), mm(60), mm(4));
    }
};

} // namespace rpt::test
