#include "platform/ui/ToolBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>

namespace ui {
namespace {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int x = width() / 2 - 1;
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(x, 0, x, height() - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(x + 1, 0, x + 1, height() - 1);
    }
};

} // namespace

ToolBar::ToolBar(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 2, 0, 0);
    row_->setSpacing(0);
    row_->addStretch(1);
}

void ToolBar::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void ToolBar::addItem(QWidget* item) {
    row_->insertWidget(row_->count() - 1, item, 0, Qt::AlignTop);
}

QWidget* ToolBar::addSeparator(const QString& name, int width) {
    auto* gap = new QWidget(this);
    gap->setObjectName(name);
    gap->setFixedSize(width, itemHeight_);
    addItem(gap);
    return gap;
}

QWidget* ToolBar::addDivider(const QString& name, int width) {
    auto* divider = new Divider(this);
    divider->setObjectName(name);
    divider->setFixedSize(width, itemHeight_);
    addItem(divider);
    return divider;
}

} // namespace ui
