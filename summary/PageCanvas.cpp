#include "summary/PageCanvas.h"

#include "platform/reporting/Units.h"

namespace summary {

PageCanvas::PageCanvas(rpt::Document& document)
    : document_(document), measurer_(&document.fonts()) {}

void PageCanvas::newPage() {
    page_ = &document_.appendPage(0, ++pages_);
}

int PageCanvas::font(double points, bool bold) {
    rpt::FontSpec wanted;
    wanted.size = points;
    wanted.bold = bold;
    return document_.fontIndex(wanted);
}

int PageCanvas::textWidth(int font, const QString& text) {
    return rpt::fromDots(measurer_.width(font, text));
}

int PageCanvas::ascent(int font) {
    return rpt::fromDots(measurer_.metrics(font).ascent);
}

int PageCanvas::lineHeight(int font) {
    return rpt::fromDots(measurer_.metrics(font).lineSpacing);
}

void PageCanvas::text(int font, const QString& text, int x, int top, int width, Align align,
                      QRgb color) {
    rpt::PageItem item;
    item.kind = rpt::ItemKind::Text;
    item.ref = font;
    item.color = color;
    item.text = text;
    item.h = ascent(font);
    item.y = top + item.h;
    const int measured = textWidth(font, text);
    if (measured > width) {
        item.flags |= rpt::PageItem::Fitted;
        item.x = x;
        item.w = width;
    } else {
        item.w = measured;
        item.x = align == Align::Left     ? x
                 : align == Align::Center ? x + (width - measured) / 2
                                          : x + width - measured;
    }
    page_->items.push_back(std::move(item));
}

void PageCanvas::pageNumber(int font, int x, int top, int width) {
    rpt::PageItem item;
    item.kind = rpt::ItemKind::Text;
    item.flags = rpt::PageItem::PageVariable | rpt::PageItem::AlignRight;
    item.ref = font;
    item.text =
        QStringLiteral("Página %1 de %2").arg(rpt::kPageNumberMarker, rpt::kPageCountMarker);
    item.h = ascent(font);
    item.y = top + item.h;
    item.x = x;
    item.w = width;
    page_->items.push_back(std::move(item));
}

void PageCanvas::rect(int x, int y, int w, int h, QRgb fill, int penWidth, QRgb pen) {
    rpt::PageItem item;
    item.kind = rpt::ItemKind::Rect;
    item.flags = rpt::PageItem::HasFill;
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    item.fill = fill;
    item.penWidth = penWidth;
    item.color = pen;
    page_->items.push_back(std::move(item));
}

void PageCanvas::frame(int x, int y, int w, int h, int penWidth, QRgb pen) {
    rpt::PageItem item;
    item.kind = rpt::ItemKind::Rect;
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    item.penWidth = penWidth;
    item.color = pen;
    page_->items.push_back(std::move(item));
}

void PageCanvas::ellipse(int x, int y, int w, int h, QRgb fill) {
    rpt::PageItem item;
    item.kind = rpt::ItemKind::Rect;
    item.flags = rpt::PageItem::HasFill | rpt::PageItem::Ellipse;
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    item.fill = fill;
    page_->items.push_back(std::move(item));
}

void PageCanvas::line(int x1, int y1, int x2, int y2, int penWidth, QRgb color) {
    rpt::PageItem item;
    item.kind = rpt::ItemKind::Line;
    item.x = x1;
    item.y = y1;
    item.w = x2 - x1;
    item.h = y2 - y1;
    item.penWidth = penWidth;
    item.color = color;
    page_->items.push_back(std::move(item));
}

} // namespace summary
