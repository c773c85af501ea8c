#pragma once

#include <QToolButton>
#include <functional>

namespace ui {

// A flat toolbar button that never takes the focus (so clicking it leaves the focused
// control where it is) with its caption under its picture. A click runs the bound click
// handler inside the guard; the binding can be read and replaced like any event property.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(QObject* sender)>;

    explicit SpeedButton(QWidget* parent = nullptr, const QString& name = {});

    const ClickHandler& onClick() const { return onClick_; }
    void setOnClick(ClickHandler handler) { onClick_ = std::move(handler); }

private:
    void dispatchClick();

    ClickHandler onClick_;
};

} // namespace ui
