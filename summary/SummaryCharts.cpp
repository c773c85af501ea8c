#include "summary/SummaryCharts.h"

#include "summary/SummaryModel.h"
#include "summary/SummaryText.h"

#include <algorithm>
#include <cmath>

namespace summary {

namespace {

constexpr int kAxisPen = 250;
constexpr int kGridPen = 100;
constexpr QRgb kGrid = 0xffcccccc;
constexpr QRgb kBar = 0xff4a7ebb;
constexpr int kBinHundredths = 5; // histogram bins of 0.05 pH

struct Plot {
    int x, y, w, h; // the plotting area, axes on its left and bottom edges
};

// Horizontal grid lines with their labels at the left, from 0 to top in `steps` steps.
void valueAxis(PageCanvas& canvas, const Plot& p, double top, int steps,
               const std::function<QString(double)>& label) {
    const int font = canvas.font(6.5);
    for (int i = 0; i <= steps; ++i) {
        const int y = p.y + p.h - static_cast<int>(std::lround(double(p.h) * i / steps));
        if (i > 0)
            canvas.line(p.x, y, p.x + p.w, y, kGridPen, kGrid);
        canvas.text(font, label(top * i / steps), p.x - 13000, y - canvas.ascent(font) / 2, 12000,
                    Align::Right);
    }
    canvas.line(p.x, p.y, p.x, p.y + p.h, kAxisPen);
    canvas.line(p.x, p.y + p.h, p.x + p.w, p.y + p.h, kAxisPen);
}

int gridSteps(double top, double step) {
    return std::max(1, static_cast<int>(std::lround(top / step)));
}

void shareChart(PageCanvas& canvas, const LineSummary& line, const SummaryPeriod& period, int top) {
    const int titleFont = canvas.font(9, true);
    const int font = canvas.font(6.5);
    canvas.text(titleFont, QStringLiteral("% de Meias Carcaças Não Conformes por Dia e Câmara"),
                kMargin, top, kContentWidth);
    const int keyWidth = 55000;
    const Plot p{kMargin + 15000, top + 7000, kContentWidth - 15000 - keyWidth - 4000, 62000};

    double highest = 0;
    for (const ChamberSummary& c : line.chambers)
        for (const ChamberDay& d : c.days)
            highest = std::max(highest, d.figures.shareNotConforming().value_or(0));
    const double topShare = std::max(0.1, niceCeiling(highest * 100) / 100);
    const double step = niceCeiling(topShare / 6 * 100) / 100;
    valueAxis(canvas, p, topShare, gridSteps(topShare, step),
              [](double v) { return percentText(v) + QStringLiteral(" %"); });

    const int days = period.days();
    auto xOf = [&](int i) { return p.x + static_cast<int>((i + 0.5) * p.w / days); };
    auto yOf = [&](double share) {
        return p.y + p.h -
               static_cast<int>(std::lround(p.h * std::min(share, topShare) / topShare));
    };
    const int labelEvery = std::max(1, (days + 14) / 15);
    for (int i = 0; i < days; i += labelEvery) {
        const QDate day = period.from.addDays(i);
        canvas.line(xOf(i), p.y + p.h, xOf(i), p.y + p.h + 1000, kAxisPen);
        canvas.text(font, day.toString(QStringLiteral("dd/MM")), xOf(i) - 6000, p.y + p.h + 1500,
                    12000, Align::Center);
    }

    // A day the line slaughtered without this chamber breaks its line; a day without
    // slaughter at all (a Sunday) does not.
    const std::vector<QDate> slaughterDays = line.slaughterDays();
    const int dot = 1200;
    for (size_t c = 0; c < line.chambers.size(); ++c) {
        const ChamberSummary& chamber = line.chambers[c];
        const QRgb color = chamberColor(static_cast<int>(c));
        std::optional<std::pair<int, int>> previous; // the point of the day before
        for (int i = 0; i < days; ++i) {
            const ChamberDay* d = chamber.day(period.from.addDays(i));
            const auto share = d ? d->figures.shareNotConforming() : std::nullopt;
            if (!share) {
                if (std::binary_search(slaughterDays.begin(), slaughterDays.end(),
                                       period.from.addDays(i)))
                    previous.reset();
                continue;
            }
            const std::pair<int, int> point{xOf(i), yOf(*share)};
            if (previous)
                canvas.line(previous->first, previous->second, point.first, point.second, 350,
                            color);
            canvas.ellipse(point.first - dot / 2, point.second - dot / 2, dot, dot, color);
            previous = point;
        }
        // The key: one swatch and name per chamber.
        const int ky = p.y + static_cast<int>(c) * 4200;
        const int kx = p.x + p.w + 5000;
        canvas.rect(kx, ky + 700, 5000, 1800, color);
        canvas.text(font, chamber.description, kx + 6500, ky + 300, keyWidth - 7000);
    }
}

void histogram(PageCanvas& canvas, const LineSummary& line, int top) {
    const int titleFont = canvas.font(9, true);
    const int font = canvas.font(6.5);
    const PhFigures all = line.period();
    canvas.text(titleFont,
                QStringLiteral("Distribuição do pH no Período (%1 leituras; média %2; desvio "
                               "padrão %3)")
                    .arg(all.readings)
                    .arg(decimalText(all.mean(), 2), decimalText(all.standardDeviation(), 3)),
                kMargin, top, kContentWidth);
    const Plot p{kMargin + 15000, top + 7000, kContentWidth - 15000 - 59000, 62000};
    if (line.phHistogram.empty())
        return;
    auto binOf = [](int hundredths) {
        return static_cast<int>(std::floor(double(hundredths) / kBinHundredths));
    };
    const int first = binOf(line.phHistogram.begin()->first);
    const int last = binOf(line.phHistogram.rbegin()->first);
    std::vector<int> counts(static_cast<size_t>(last - first + 1), 0);
    for (const auto& [hundredths, count] : line.phHistogram)
        counts[static_cast<size_t>(binOf(hundredths) - first)] += count;
    const int most = *std::max_element(counts.begin(), counts.end());
    const double topCount = niceCeiling(std::max(1, most));
    const double step = std::max(1.0, niceCeiling(topCount / 6));
    valueAxis(canvas, p, topCount, gridSteps(topCount, step),
              [](double v) { return QString::number(std::lround(v)); });

    const int bins = static_cast<int>(counts.size());
    const int binWidth = p.w / bins;
    const int labelEvery = std::max(1, (bins + 15) / 16);
    for (int i = 0; i < bins; ++i) {
        const int x = p.x + i * binWidth;
        const int h =
            static_cast<int>(std::lround(p.h * counts[static_cast<size_t>(i)] / topCount));
        if (h > 0)
            canvas.rect(x, p.y + p.h - h, binWidth, h, kBar, kGridPen, 0xffffffff);
        if (i % labelEvery == 0) {
            const double ph = double((first + i) * kBinHundredths) / 100;
            canvas.line(x, p.y + p.h, x, p.y + p.h + 1000, kAxisPen);
            canvas.text(font, decimalText(ph, 2), x - 6000, p.y + p.h + 1500, 12000, Align::Center);
        }
    }
    canvas.text(font, QStringLiteral("pH (faixas de 0,05)"), p.x, p.y + p.h + 5500, p.w,
                Align::Center);
}

} // namespace

double niceCeiling(double value) {
    if (!(value > 0))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= value * (1 - 1e-12))
            return m * power;
    return 10 * power;
}

void writeSummaryCharts(PageCanvas& canvas, const LineSummary& line, const SummaryPeriod& period,
                        const StartPage& startPage) {
    const int top = startPage();
    shareChart(canvas, line, period, top);
    histogram(canvas, line, top + 88000);
}

} // namespace summary
