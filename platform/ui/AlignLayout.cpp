#include "platform/ui/AlignLayout.h"

#include <QWidget>
#include <algorithm>

namespace ui {

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AlignLayout::~AlignLayout() = default;

void AlignLayout::addWidget(QWidget* widget, Align align, int extent) {
    addChildWidget(widget);
    entries_.push_back({std::make_unique<QWidgetItem>(widget), align, extent});
    invalidate();
}

void AlignLayout::addItem(QLayoutItem* item) {
    entries_.push_back({std::unique_ptr<QLayoutItem>(item), Align::Client, 0});
    invalidate();
}

QLayoutItem* AlignLayout::itemAt(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return entries_[static_cast<size_t>(index)].item.get();
}

QLayoutItem* AlignLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    auto it = entries_.begin() + index;
    QLayoutItem* item = it->item.release();
    entries_.erase(it);
    invalidate();
    return item;
}

int AlignLayout::count() const {
    return static_cast<int>(entries_.size());
}

void AlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QMargins m = contentsMargins();
    int left = rect.left() + m.left();
    int top = rect.top() + m.top();
    int right = rect.right() + 1 - m.right(); // exclusive
    int bottom = rect.bottom() + 1 - m.bottom();
    auto place = [](QLayoutItem* item, int x, int y, int w, int h) {
        item->setGeometry(QRect(x, y, std::max(w, 0), std::max(h, 0)));
    };
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (Entry& e : entries_) {
            if (e.align != pass)
                continue;
            switch (pass) {
            case Align::Top:
                place(e.item.get(), left, top, right - left, e.extent);
                top += e.extent;
                break;
            case Align::Bottom:
                bottom -= e.extent;
                place(e.item.get(), left, bottom, right - left, e.extent);
                break;
            case Align::Left:
                place(e.item.get(), left, top, e.extent, bottom - top);
                left += e.extent;
                break;
            case Align::Right:
                right -= e.extent;
                place(e.item.get(), right, top, e.extent, bottom - top);
                break;
            case Align::Client:
                place(e.item.get(), left, top, right - left, bottom - top);
                break;
            }
        }
    }
}

QSize AlignLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    QSize client;
    for (const Entry& e : entries_) {
        switch (e.align) {
        case Align::Top:
        case Align::Bottom:
            height += e.extent;
            break;
        case Align::Left:
        case Align::Right:
            width += e.extent;
            break;
        case Align::Client:
            client = client.expandedTo(e.item->sizeHint());
            break;
        }
    }
    const QMargins m = contentsMargins();
    return {width + client.width() + m.left() + m.right(),
            height + client.height() + m.top() + m.bottom()};
}

QSize AlignLayout::minimumSize() const {
    return {0, 0};
}

} // namespace ui
