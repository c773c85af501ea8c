#pragma once

#include <QColor>
#include <QFrame>
#include <QWidget>

namespace ui {

// A plain container filled with one colour, without a bevel unless a frame is set.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr, const QString& name = {});
    void setColor(const QColor& color);
};

// A bevel drawn as a single lowered line along its top or bottom edge (dark line over a
// light one), on a transparent background.
class Bevel : public QWidget {
    Q_OBJECT
public:
    enum class Shape { TopLine, BottomLine };
    explicit Bevel(QWidget* parent = nullptr, const QString& name = {},
                   Shape shape = Shape::BottomLine);

    Shape shape() const { return shape_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};

} // namespace ui
