#include "bench/common/FloorReport.h"

#include "platform/reporting/DisplayFormat.h"
#include "platform/reporting/Fonts.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <memory>
#include <sys/resource.h>
#include <time.h>

namespace bench {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The same cells at fixed positions: two columns of fixed rows, page after page.
FloorResult runFloor(const std::vector<std::vector<QVariant>>& rows, bool pdf, const QString& out) {
    FloorResult r;
    QElapsedTimer timer;
    timer.start();
    const double dpi = pdf ? 1200 : 96;
    const double k = dpi / 25.4; // pixels per mm
    std::unique_ptr<QPdfWriter> writer;
    if (pdf) {
        writer = std::make_unique<QPdfWriter>(out + QStringLiteral("/floor.pdf"));
        writer->setResolution(1200);
        writer->setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    }
    QImage image;
    if (!pdf) {
        image = QImage(static_cast<int>(297 * k), static_cast<int>(210 * k), QImage::Format_RGB32);
    }
    QPainter painter;
    auto beginPage = [&] {
        if (pdf) {
            if (r.pages == 0)
                painter.begin(writer.get());
            else
                writer->newPage();
        } else {
            image.fill(Qt::white);
            painter.begin(&image);
            painter.setRenderHint(QPainter::Antialiasing);
        }
        ++r.pages;
    };
    auto endPage = [&] {
        if (!pdf) {
            painter.end();
            if (r.pages == 1) {
                image.save(out + QStringLiteral("/floor-page1.png"));
                r.firstPage = timer.nsecsElapsed() / 1e6;
            }
        } else if (r.pages == 1) {
            r.firstPage = timer.nsecsElapsed() / 1e6;
        }
    };
    QFont font(rpt::resolveFamily(QStringLiteral("Arial")));
    font.setPixelSize(static_cast<int>(std::lround(7 * dpi / 72)));
    QFont small = font;
    small.setPixelSize(static_cast<int>(std::lround(6 * dpi / 72)));
    const double top = 6.35 + 12 + 6 + 5;
    const double bottom = 210 - 6.35 - 8;
    const int perColumn = static_cast<int>((bottom - top) / kRow);
    const rpt::FormatSettings fs;
    QPen pen(Qt::black, 0.265 * k);
    int row = 0;
    beginPage();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (row == 2 * perColumn) {
            endPage();
            beginPage();
            row = 0;
        }
        const double x0 = 6.35 + (row / perColumn) * 142.748;
        const double y = top + (row % perColumn) * kRow;
        double x = x0;
        painter.setPen(pen);
        for (int c = 0; c < 8; ++c) {
            const QRectF box(x * k, y * k, kCells[c].width * k, kRow * k);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            const QVariant& v = rows[i][c];
            const QString text =
                c == 5 ? rpt::formatFloat(QStringLiteral("#,0.00;-#,0.00"), v.toDouble(), fs)
                       : v.toString();
            painter.setFont(c == kWrapped ? small : font);
            const int align = kCells[c].align == rpt::HAlign::Right    ? Qt::AlignRight
                              : kCells[c].align == rpt::HAlign::Center ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft;
            painter.drawText(box.adjusted(0.4 * k, 0.3 * k, -0.4 * k, 0),
                             align | Qt::AlignTop | (c == kWrapped ? Qt::TextWordWrap : 0), text);
            x += kCells[c].width;
        }
        ++row;
    }
    endPage();
    if (pdf)
        painter.end();
    r.total = timer.nsecsElapsed() / 1e9;
    return r;
}

} // namespace bench
