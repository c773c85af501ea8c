#include "platform/ui/Panel.h"

#include <QPainter>
#include <QPalette>

namespace ui {

Panel::Panel(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
}

void Panel::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

Bevel::Bevel(QWidget* parent, const QString& name, Shape shape) : QWidget(parent), shape_(shape) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int first = shape_ == Shape::TopLine ? 0 : height() - 2;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, first, w - 1, first);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, first + 1, w - 1, first + 1);
}

} // namespace ui
