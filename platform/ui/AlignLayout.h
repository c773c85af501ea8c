#pragma once

#include <QLayout>
#include <memory>
#include <vector>

namespace ui {

// Where a control sits in its parent, as the original forms aligned their panels.
enum class Align { Top, Bottom, Left, Right, Client };

// Places widgets the way the original aligned controls: every Top widget from the top down
// in the order added, then Bottom ones from the bottom up, then Left, Right, and Client
// fills what is left. Each Top/Bottom widget keeps its height (the extent given), each
// Left/Right its width. A Bottom widget taller than the space left overlaps the one above,
// as it did there.
class AlignLayout : public QLayout {
public:
    explicit AlignLayout(QWidget* parent = nullptr);
    ~AlignLayout() override;

    using QLayout::addWidget;
    // extent: height for Top and Bottom, width for Left and Right; ignored for Client.
    void addWidget(QWidget* widget, Align align, int extent = 0);

    void addItem(QLayoutItem* item) override; // as Client
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    struct Entry {
        std::unique_ptr<QLayoutItem> item;
        Align align;
        int extent;
    };
    std::vector<Entry> entries_;
};

} // namespace ui
