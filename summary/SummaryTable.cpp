/*
 * Draws one line's table and then its legend on the page canvas, from top to bottom. A writer made
 * for a single call keeps the current height in y_: each block is drawn there and then moves it
 * down by its own height. The constructor fixes the columns once, and row() fills them later in
 * the same order. Before most blocks room() compares the space left with the height needed and,
 * when it is short, starts a page and repeats the column headings. The final height goes back to
 * the caller.
 */
#include "summary/SummaryTable.h"

#include "summary/SummaryModel.h"
#include "summary/SummaryText.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace summary {

namespace {

constexpr int kRowHeight = 4200;
constexpr int kPad = 800;

struct Column {
    QString title;
    int width;
    Align align;
};

// Keeps references to the canvas, the line and the callback, so it must not outlive the call that
// made it.
class TableWriter {
public:
    TableWriter(PageCanvas& canvas, const LineSummary& line, const StartPage& startPage)
        : canvas_(canvas), line_(line), startPage_(startPage), body_(canvas.font(7)),
          bold_(canvas.font(7, true)) {
        columns_.push_back({QStringLiteral("Dia do Abate"), 26000, Align::Left});
        columns_.push_back({QStringLiteral("Meias Carcaças"), 24000, Align::Right});
        const int fixed = 26000 + 24000 + 3 * 24000;
        // Without a legend the width is 0, which also avoids a division by zero. Otherwise the
        // ranges share what the other five columns (122000) leave, rounded down and at most 22000
        // each: with 100000 left, 4 ranges get 22000 and 6 get 16666.
        const int rangeWidth =
            line.legend.empty()
                ? 0
                : std::min(22000, (kContentWidth - fixed) / static_cast<int>(line.legend.size()));
        for (const LegendRange& r : line.legend)
            columns_.push_back({QStringLiteral("% %1").arg(r.code), rangeWidth, Align::Right});
        columns_.push_back({QStringLiteral("% Não Conforme"), 24000, Align::Right});
        columns_.push_back({QStringLiteral("pH Médio"), 24000, Align::Right});
        columns_.push_back({QStringLiteral("Desvio Padrão"), 24000, Align::Right});
    }

    // The first headings are drawn at `top` without asking for room, so the caller must pass a
    // height where they fit.
    int write(int top) {
        y_ = top;
        heading();
        // The days come from the line, not from the chamber, so the chambers' groups list the same
        // days and can be compared row by row.
        const std::vector<QDate> days = line_.slaughterDays();
        for (const ChamberSummary& chamber : line_.chambers) {
            // A chamber's title never stands alone at the foot of a page.
            room(3 * kRowHeight);
            // The 12600 just asked for hold this title and two rows after it.
            groupTitle(chamber.description);
            for (const QDate& day : days) {
                // A break between two days has already drawn the column headings; the chamber's
                // title is repeated under them so the rows stay attributed.
                if (room(kRowHeight))
                    groupTitle(chamber.description + QStringLiteral(" (continuação)"));
                const ChamberDay* d = chamber.day(day);
                row(dateText(day), d ? d->figures : PhFigures{}, body_);
            }
            room(kRowHeight);
            row(QStringLiteral("Total do período"), chamber.period(), bold_);
        }
        room(2 * kRowHeight);
        row(QStringLiteral("Total da linha"), line_.period(), bold_, kHeadingFill);
        legend();
        return y_;
    }

private:
    // Starts a new page when `height` does not fit on this one; says whether it did.
    bool room(int height) {
        // A block that ends exactly on kContentBottom still fits. After a break the height is not
        // tested again, so callers ask for blocks shorter than a page.
        if (y_ + height <= kContentBottom)
            return false;
        y_ = startPage_();
        heading();
        return true;
    }

    void heading() {
        int x = kMargin;
        for (const Column& c : columns_) {
            canvas_.rect(x, y_, c.width, kRowHeight + 1000, kHeadingFill, kThinPen);
            canvas_.text(bold_, c.title, x + kPad, y_ + 1200, c.width - 2 * kPad, c.align);
            x += c.width;
        }
        y_ += kRowHeight + 1000;
    }

    void groupTitle(const QString& title) {
        canvas_.rect(kMargin, y_, tableWidth(), kRowHeight, kGroupFill, kThinPen);
        canvas_.text(bold_, QStringLiteral("Câmara: ") + title, kMargin + kPad, y_ + 800,
                     tableWidth() - 2 * kPad);
        y_ += kRowHeight;
    }

    // Cells are looked up by column index, so they must match the constructor's columns in number
    // and order: with 2 ranges, 2 + 2 + 3 = 7 of each. A column added there needs its cell here.
    void row(const QString& label, const PhFigures& f, int font, QRgb fill = 0xffffffff) {
        QStringList cells;
        cells << label << QString::number(f.halves);
        for (const LegendRange& r : line_.legend)
            cells << percentText(f.shareInRange(r.destination));
        cells << percentText(f.shareNotConforming()) << decimalText(f.mean(), 2)
              << decimalText(f.standardDeviation(), 3);
        int x = kMargin;
        for (size_t i = 0; i < columns_.size(); ++i) {
            canvas_.rect(x, y_, columns_[i].width, kRowHeight, fill, kThinPen);
            canvas_.text(font, cells[static_cast<qsizetype>(i)], x + kPad, y_ + 800,
                         columns_[i].width - 2 * kPad, columns_[i].align);
            x += columns_[i].width;
        }
        y_ += kRowHeight;
    }

    void legend() {
        // One row for the title, one for the note and one per range: 3 ranges need 5 rows, 21000.
        // The rows below are not checked one by one, so a row added to the legend must be counted
        // here.
        const int lines = static_cast<int>(line_.legend.size()) + 2;
        y_ += 3000;
        room(lines * kRowHeight);
        canvas_.text(bold_, QStringLiteral("Legenda"), kMargin, y_, kContentWidth);
        y_ += kRowHeight;
        canvas_.text(body_,
                     QStringLiteral("% de cada habilitação: leituras de pH dentro da faixa aceita "
                                    "(pH Aceito Maturacao nas aberturas com maturação). "
                                    "% Não Conforme: meias carcaças com resultado diferente de "
                                    "EX. Desvio padrão amostral."),
                     kMargin, y_, kContentWidth);
        y_ += kRowHeight;
        for (const LegendRange& r : line_.legend) {
            const int third = kContentWidth / 3;
            canvas_.text(body_, r.description, kMargin, y_, third);
            canvas_.text(body_, QStringLiteral("pH Aceito: ") + r.range, kMargin + third, y_,
                         third);
            canvas_.text(body_, QStringLiteral("pH Aceito Maturacao: ") + r.maturedRange,
                         kMargin + 2 * third, y_, third);
            y_ += kRowHeight;
        }
    }

    int tableWidth() const {
        int w = 0;
        for (const Column& c : columns_)
            w += c.width;
        return w;
    }

    PageCanvas& canvas_;
    const LineSummary& line_;
    const StartPage& startPage_;
    int body_, bold_;
    std::vector<Column> columns_;
    int y_ = 0;
};

} // namespace

int writeSummaryTable(PageCanvas& canvas, const LineSummary& line, int top,
                      const StartPage& startPage) {
    return TableWriter(canvas, line, startPage).write(top);
}

} // namespace summary
