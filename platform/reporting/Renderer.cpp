#include "platform/reporting/Renderer.h"

#include "platform/reporting/DigitShaper.h"
#include "platform/reporting/TextFit.h"
#include "platform/reporting/Units.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace rpt {

PageRenderer::PageRenderer(const Document& document)
    : document_(document), measurer_(&fontTable_) {}

PageRenderer::~PageRenderer() = default;

const QFont& PageRenderer::font(int index) {
    if (static_cast<int>(fonts_.size()) <= index)
        fonts_.resize(index + 1);
    auto& f = fonts_[index];
    if (!f)
        f = std::make_unique<QFont>(referenceFont(fontTable_.at(index)));
    return *f;
}

void PageRenderer::drawLine(QPainter& painter, int fontIndex, QPointF origin, const QString& text) {
    // Lines of digits are mostly drawn once or twice each (ear tags, serial numbers), too
    // few times to be kept: placed from their digits they cost no layout.
    if (DigitShaper* digits = DigitShaper::isDigits(text) ? measurer_.digits(fontIndex) : nullptr) {
        drawShaped(painter, origin, digits->shape(text));
        return;
    }
    if (const ShapedLine* shaped = shapes_.find(fontIndex, font(fontIndex), text))
        drawShaped(painter, origin, *shaped);
    else
        painter.drawText(origin, text);
}

void PageRenderer::drawFitted(QPainter& painter, const PageItem& item, const QString& text) {
    const double box = toDots(item.w);
    const auto width = [this, &item](const QString& line) {
        return measurer_.width(item.ref, line);
    };
    QString shown = text;
    LineFit fit = fitLine(width(shown), box, item.flags);
    if (fit.clipped) {
        // Too wide even condensed: the beginning, cut at the end, condensed into the box.
        shown = elideLine(text, box, width);
        fit = fitLine(width(shown), box, item.flags);
    }
    const double left = toDots(item.x);
    const double baseline = toDots(item.y);
    painter.save();
    if (fit.clipped) {
        // Not even the mark fits: the box's edges still bound it. As tall as the line's
        // ascent above the baseline and beyond, the box's width across.
        const double ascent = toDots(item.h);
        painter.setClipRect(QRectF(left, baseline - 2 * ascent, box, 3 * ascent),
                            Qt::IntersectClip);
    }
    painter.translate(left + fit.offset, baseline);
    painter.scale(fit.scale, 1.0);
    drawLine(painter, item.ref, QPointF(0, 0), shown);
    painter.restore();
}

void PageRenderer::draw(QPainter& painter, int index, double pixelsPerMicron, QPointF origin,
                        PageLayer layer) {
    const std::shared_ptr<const Page> held = document_.page(index);
    draw(painter, *held, pixelsPerMicron, origin, layer);
}

void PageRenderer::draw(QPainter& painter, const Page& page, double pixelsPerMicron, QPointF origin,
                        PageLayer layer) {
    document_.copyTables(fontTable_, imageTable_);
    const int fontCount = static_cast<int>(fontTable_.size());
    const int imageCount = static_cast<int>(imageTable_.size());
    // Everything is drawn in reference dots; one transform takes them to the device.
    const double k = pixelsPerMicron * kMicronsPerDot;
    painter.save();
    painter.translate(origin);
    painter.scale(k, k);
    const QTransform device = painter.deviceTransform();
    const bool snapping = snap_ && device.type() <= QTransform::TxScale;
    const double kx = snapping ? device.m11() : k;
    // Pens are never thinner than one device pixel; when snapping, whole pixels wide.
    auto penWidth = [&](int microns) {
        const double px = std::max(1.0, toDots(microns) * kx);
        return (snapping ? std::round(px) : px) / kx;
    };
    // A rule of an odd number of pixels is centred on a pixel, an even one between two.
    auto snapPoint = [&](QPointF p, double width) {
        const bool odd = static_cast<long>(std::lround(width * kx)) % 2 == 1;
        auto snap1 = [&](double v, double scale, double offset) {
            const double d = v * scale + offset;
            const double s = odd ? std::floor(d) + 0.5 : std::round(d);
            return (s - offset) / scale;
        };
        return QPointF(snap1(p.x(), device.m11(), device.dx()),
                       snap1(p.y(), device.m22(), device.dy()));
    };
    auto snapEdges = [&](const QRectF& r) {
        auto edge = [&](double v, double scale, double offset) {
            return (std::round(v * scale + offset) - offset) / scale;
        };
        return QRectF(QPointF(edge(r.left(), device.m11(), device.dx()),
                              edge(r.top(), device.m22(), device.dy())),
                      QPointF(edge(r.right(), device.m11(), device.dx()),
                              edge(r.bottom(), device.m22(), device.dy())));
    };
    // Snapped boxes and rules sit on whole pixels and are filled as plain rectangles, which
    // needs no anti-aliasing (and skips the slow stroker); text stays anti-aliased.
    // A render hint set, changed or not, makes the paint engine take up the whole painter
    // state again at the next drawing; a PDF page has hundreds of items.
    bool antialiased = !snapping;
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    auto antialias = [&](bool on) {
        if (on != antialiased)
            painter.setRenderHint(QPainter::Antialiasing, on);
        antialiased = on;
    };
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Pages repeat the same few pens and brushes; the painter only hears of changes.
    enum class PenKind { Unknown, None, Text, Box, Rule };
    PenKind penKind = PenKind::Unknown;
    QRgb penColor = 0;
    double penW = -1;
    auto usePen = [&](PenKind kind, QRgb color, double width) {
        if (kind == PenKind::Text) {
            if (penKind != PenKind::Unknown && penKind != PenKind::None && penColor == color)
                return;
            painter.setPen(QColor::fromRgba(color));
        } else if (kind == PenKind::None) {
            if (penKind == PenKind::None)
                return;
            painter.setPen(Qt::NoPen);
        } else {
            if (penKind == kind && penColor == color && penW == width)
                return;
            QPen pen(QColor::fromRgba(color), width);
            if (kind == PenKind::Box)
                pen.setJoinStyle(Qt::MiterJoin);
            else
                pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
        }
        penKind = kind;
        penColor = color;
        penW = width;
    };
    int brushState = -1; // unknown, then 0 none or 1 a colour
    QRgb brushColor = 0;
    auto useBrush = [&](bool fill, QRgb color) {
        if (!fill) {
            if (brushState != 0)
                painter.setBrush(Qt::NoBrush);
            brushState = 0;
        } else if (brushState != 1 || brushColor != color) {
            painter.setBrush(QColor::fromRgba(color));
            brushState = 1;
            brushColor = color;
        }
    };
    int currentFont = -1;
    for (const PageItem& item : page.items) {
        const bool variable =
            item.kind == ItemKind::Text && (item.flags & PageItem::PageVariable) != 0;
        if (layer != PageLayer::Whole && variable != (layer == PageLayer::PageVariablesOnly))
            continue;
        switch (item.kind) {
        case ItemKind::Text: {
            if (item.ref < 0 || item.ref >= fontCount)
                break;
            if (item.ref != currentFont) {
                painter.setFont(font(item.ref));
                currentFont = item.ref;
            }
            usePen(PenKind::Text, item.color, 0);
            double x = toDots(item.x);
            QString text = item.text;
            if (item.flags & PageItem::PageVariable) {
                text = document_.resolveText(page, item);
                const double w = measurer_.width(item.ref, text);
                if (item.flags & PageItem::AlignRight)
                    x += toDots(item.w) - w;
                else if (item.flags & PageItem::AlignCenter)
                    x += (toDots(item.w) - w) / 2;
            }
            if (item.flags & PageItem::Fitted) {
                drawFitted(painter, item, text);
                break;
            }
            drawLine(painter, item.ref, QPointF(x, toDots(item.y)), text);
            break;
        }
        case ItemKind::Rect: {
            QRectF r(toDots(item.x), toDots(item.y), toDots(item.w), toDots(item.h));
            const bool fill = item.flags & PageItem::HasFill;
            if (!fill && item.penWidth <= 0)
                break;
            const bool curved = item.flags & (PageItem::Ellipse | PageItem::RoundRect);
            if (snapping && !curved) {
                if (fill)
                    painter.fillRect(snapEdges(r), QColor::fromRgba(item.fill));
                if (item.penWidth > 0) {
                    const double w = penWidth(item.penWidth);
                    const QPointF tl = snapPoint(r.topLeft(), w);
                    const QPointF br = snapPoint(r.bottomRight(), w);
                    const double h = w / 2;
                    const QColor c = QColor::fromRgba(item.color);
                    const double width = br.x() - tl.x() + w;
                    const double inner = std::max(0.0, br.y() - tl.y() - w);
                    painter.fillRect(QRectF(tl.x() - h, tl.y() - h, width, w), c);
                    painter.fillRect(QRectF(tl.x() - h, br.y() - h, width, w), c);
                    painter.fillRect(QRectF(tl.x() - h, tl.y() + h, w, inner), c);
                    painter.fillRect(QRectF(br.x() - h, tl.y() + h, w, inner), c);
                }
                break;
            }
            antialias(true);
            useBrush(fill, item.fill);
            if (item.penWidth > 0) {
                const double w = penWidth(item.penWidth);
                usePen(PenKind::Box, item.color, w);
                if (snapping) {
                    const QPointF tl = snapPoint(r.topLeft(), w);
                    const QPointF br = snapPoint(r.bottomRight(), w);
                    r = QRectF(tl, br);
                }
            } else {
                usePen(PenKind::None, 0, 0);
            }
            if (item.flags & PageItem::Ellipse)
                painter.drawEllipse(r);
            else if (item.flags & PageItem::RoundRect)
                painter.drawRoundedRect(r, 25, 25, Qt::RelativeSize);
            else
                painter.drawRect(r);
            antialias(!snapping);
            break;
        }
        case ItemKind::Line: {
            if (item.penWidth <= 0)
                break;
            const double w = penWidth(item.penWidth);
            usePen(PenKind::Rule, item.color, w);
            QPointF a(toDots(item.x), toDots(item.y));
            QPointF b(toDots(item.x + item.w), toDots(item.y + item.h));
            if (snapping && (item.h == 0 || item.w == 0)) {
                // Across the rule only: its ends stay where they are.
                const QPointF sa = snapPoint(a, w);
                const QColor c = QColor::fromRgba(item.color);
                if (item.h == 0)
                    painter.fillRect(
                        QRectF(std::min(a.x(), b.x()), sa.y() - w / 2, std::abs(b.x() - a.x()), w),
                        c);
                else
                    painter.fillRect(
                        QRectF(sa.x() - w / 2, std::min(a.y(), b.y()), w, std::abs(b.y() - a.y())),
                        c);
                break;
            }
            antialias(true);
            painter.drawLine(a, b);
            antialias(!snapping);
            break;
        }
        case ItemKind::Image: {
            if (item.ref < 0 || item.ref >= imageCount)
                break;
            painter.drawImage(
                QRectF(toDots(item.x), toDots(item.y), toDots(item.w), toDots(item.h)),
                imageTable_[item.ref]);
            break;
        }
        }
    }
    painter.restore();
}

QImage renderPageImage(const Document& document, int index, double dpi) {
    const double scale = PageRenderer::scaleForDpi(dpi);
    const QSize size(std::max(1, static_cast<int>(std::lround(document.pageWidth * scale))),
                     std::max(1, static_cast<int>(std::lround(document.pageHeight * scale))));
    QImage image(size, QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    PageRenderer renderer(document);
    renderer.draw(painter, index, scale);
    return image;
}

QPageLayout pageLayoutOf(const Document& document) {
    const bool landscape = document.pageWidth > document.pageHeight;
    const double shortSide = std::min(document.pageWidth, document.pageHeight) / 1000.0;
    const double longSide = std::max(document.pageWidth, document.pageHeight) / 1000.0;
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace rpt
