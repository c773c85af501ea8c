#pragma once

#include <QWidget>

class QHBoxLayout;

namespace ui {

// A row of controls (speed buttons, panels, separators) laid out left to right from the
// toolbar's left edge, each at the top of the row below a small edge.
class ToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr, const QString& name = {});

    void setColor(const QColor& color);
    // Appends a control after the last item.
    void addItem(QWidget* item);
    // A blank gap of the given width.
    QWidget* addSeparator(const QString& name, int width);
    // A gap of the given width with a vertical etched line in its middle.
    QWidget* addDivider(const QString& name, int width);
    // Height of the items the separators and dividers take.
    void setItemHeight(int height) { itemHeight_ = height; }

private:
    QHBoxLayout* row_;
    int itemHeight_ = 26;
};

} // namespace ui
