#include "summary/SummaryLayout.h"

#include "summary/SummaryModel.h"
#include "summary/SummaryText.h"

#include <array>

namespace summary {

QRgb chamberColor(int index) {
    // Colours that stay apart on screen and on a colour printer, darkest first.
    static constexpr std::array<QRgb, 14> palette = {
        0xff1f77b4, 0xffd62728, 0xff2ca02c, 0xffff7f0e, 0xff9467bd, 0xff8c564b, 0xffe377c2,
        0xff17becf, 0xff7f7f7f, 0xffbcbd22, 0xff393b79, 0xff637939, 0xff843c39, 0xff7b4173};
    return palette[static_cast<size_t>(index) % palette.size()];
}

int startSummaryPage(PageCanvas& canvas, const LineSummary& line, const PeriodSummary& summary) {
    canvas.newPage();
    const int title = canvas.font(12, true);
    const int normal = canvas.font(8);
    int y = kMargin;
    canvas.text(title, QStringLiteral("R10 - Resumo de pH das Câmaras por Período"), kMargin, y,
                kContentWidth - 40000);
    canvas.pageNumber(normal, kPageWidth - kMargin - 40000, y, 40000);
    y += canvas.lineHeight(title) + 1000;
    const QString filters =
        QStringLiteral("Linha: %1     Período: %2 a %3 (%4 dias)     Situação: %5")
            .arg(line.description, dateText(summary.period.from), dateText(summary.period.to))
            .arg(summary.period.days())
            .arg(situationText(summary.situacao));
    canvas.text(normal, filters, kMargin, y, kContentWidth);
    y += canvas.lineHeight(normal) + 1000;
    canvas.line(kMargin, y, kPageWidth - kMargin, y, 300);
    return y + 2500;
}

} // namespace summary
