#include "platform/reporting/ItemOutput.h"

#include "platform/reporting/Units.h"

#include <algorithm>
#include <cmath>

namespace rpt::detail {

PageItem boxItem(const Placed& p, int x, int y, int height) {
    PageItem item;
    item.x = x;
    item.y = y;
    item.w = p.width;
    item.h = height;
    switch (p.kind) {
    case ComponentKind::Shape: {
        auto* s = static_cast<Shape*>(p.c);
        item.kind = ItemKind::Rect;
        if (s->brushColor().isValid()) {
            item.flags |= PageItem::HasFill;
            item.fill = s->brushColor().rgba();
        }
        if (s->shapeType() == ShapeType::Ellipse)
            item.flags |= PageItem::Ellipse;
        if (s->shapeType() == ShapeType::RoundRect)
            item.flags |= PageItem::RoundRect;
        item.color = s->penColor().rgba();
        item.penWidth = s->penColor().isValid() ? s->penWidth() : 0;
        break;
    }
    case ComponentKind::Region: {
        auto* r = static_cast<Region*>(p.c);
        item.kind = ItemKind::Rect;
        if (r->brushColor().isValid()) {
            item.flags |= PageItem::HasFill;
            item.fill = r->brushColor().rgba();
        }
        item.color = r->penColor().isValid() ? r->penColor().rgba() : 0xff000000;
        item.penWidth = r->penColor().isValid() ? r->penWidth() : 0;
        break;
    }
    case ComponentKind::Line: {
        auto* l = static_cast<Line*>(p.c);
        item.kind = ItemKind::Line;
        item.color = l->penColor().rgba();
        item.penWidth = l->weight();
        switch (l->position()) {
        case LinePosition::Top:
            item.h = 0;
            break;
        case LinePosition::Bottom:
            item.y = y + height;
            item.h = 0;
            break;
        case LinePosition::Left:
            item.w = 0;
            break;
        case LinePosition::Right:
            item.x = x + p.width;
            item.w = 0;
            break;
        }
        break;
    }
    default:
        break;
    }
    return item;
}

void emitItem(Generation& gen, const Placed& p, int x, int y) {
    std::vector<PageItem>& items = gen.page->items;
    switch (p.kind) {
    case ComponentKind::Shape:
    case ComponentKind::Line:
        items.push_back(boxItem(p, x, y, p.height));
        return;
    case ComponentKind::Region: {
        auto* r = static_cast<Region*>(p.c);
        if (r->brushColor().isValid() || (r->penColor().isValid() && r->penWidth() > 0))
            items.push_back(boxItem(p, x, y, p.height));
        return;
    }
    case ComponentKind::Image: {
        auto* img = static_cast<Image*>(p.c);
        const QImage picture = img->picture();
        if (picture.isNull() || p.width <= 0 || p.height <= 0)
            return;
        double w;
        double h;
        if (img->stretch()) {
            w = p.width;
            h = p.height;
            if (img->maintainAspectRatio()) {
                const double scale = std::min(double(p.width) / picture.width(),
                                              double(p.height) / picture.height());
                w = picture.width() * scale;
                h = picture.height() * scale;
            }
        } else {
            const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 3780;
            const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 3780;
            w = std::min<double>(p.width, picture.width() / dpmX * 1e6);
            h = std::min<double>(p.height, picture.height() / dpmY * 1e6);
        }
        PageItem item;
        item.kind = ItemKind::Image;
        item.w = static_cast<int>(std::lround(w));
        item.h = static_cast<int>(std::lround(h));
        item.x = img->center() ? x + (p.width - item.w) / 2 : x;
        item.y = img->center() ? y + (p.height - item.h) / 2 : y;
        item.ref = gen.doc.imageIndex(picture);
        items.push_back(item);
        return;
    }
    case ComponentKind::Label:
    case ComponentKind::DBText:
    case ComponentKind::SystemVariable:
    case ComponentKind::DBCalc:
        break;
    default:
        return;
    }
    auto* t = static_cast<TextComponent*>(p.c);
    if (t->background().isValid()) {
        PageItem bg;
        bg.kind = ItemKind::Rect;
        bg.flags = PageItem::HasFill;
        bg.fill = t->background().rgba();
        bg.x = x;
        bg.y = y;
        bg.w = p.width;
        bg.h = p.height;
        items.push_back(bg);
    }
    if (p.lines.isEmpty())
        return;
    const TextMeasurer::Metrics& metrics = gen.measurer.metrics(p.font);
    const double total = metrics.lineSpacing * p.lines.size();
    double offset = 0; // reference dots below the box's top
    if (t->verticalAlignment() == VAlign::Center)
        offset = (toDots(p.height) - total) / 2;
    else if (t->verticalAlignment() == VAlign::Bottom)
        offset = toDots(p.height) - total;
    const QRgb color = t->fontColor().rgba();
    const int ascent = fromDots(metrics.ascent);
    for (int i = 0; i < p.lines.size(); ++i) {
        if (p.lines[i].isEmpty())
            continue;
        PageItem item;
        item.kind = ItemKind::Text;
        item.y = y + fromDots(offset + metrics.ascent + metrics.lineSpacing * i);
        item.h = ascent;
        item.ref = p.font;
        item.color = color;
        item.text = p.lines[i];
        if (p.pageVariable) {
            item.flags = PageItem::PageVariable;
            if (t->alignment() == HAlign::Center)
                item.flags |= PageItem::AlignCenter;
            if (t->alignment() == HAlign::Right)
                item.flags |= PageItem::AlignRight;
            item.x = x;
            item.w = p.width;
        } else {
            const int w = fromDots(p.lineWidths[i]);
            item.w = w;
            switch (t->alignment()) {
            case HAlign::Left:
                item.x = x;
                break;
            case HAlign::Center:
                item.x = x + (p.width - w) / 2;
                break;
            case HAlign::Right:
                item.x = x + p.width - w;
                break;
            }
        }
        items.push_back(std::move(item));
    }
}

} // namespace rpt::detail
