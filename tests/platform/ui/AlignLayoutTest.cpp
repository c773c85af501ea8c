#include "platform/ui/AlignLayout.h"

#include "platform/ui/Application.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Placed {
    ui::Align align;
    int extent;
    QRect expected;
};

void checkLayout(QSize size, const std::vector<Placed>& placed) {
    ui::application();
    QWidget parent;
    auto* layout = new ui::AlignLayout(&parent);
    std::vector<QWidget*> children;
    for (const Placed& p : placed) {
        children.push_back(new QWidget(&parent));
        layout->addWidget(children.back(), p.align, p.extent);
    }
    parent.resize(size);
    layout->setGeometry(QRect(QPoint(0, 0), size));
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(children[i]->geometry(), placed[i].expected) << "child " << i;
}

TEST(AlignLayoutTest, TopItemsStackThenBottomItemsOverlapWhenSpaceRunsOut) {
    // The toolbar strip: a 3-pixel line at the bottom of a 37-pixel strip whose top items
    // take 35 pixels overlaps the last of them by one pixel.
    checkLayout({481, 37}, {{ui::Align::Bottom, 3, {0, 34, 481, 3}},
                            {ui::Align::Top, 5, {0, 0, 481, 5}},
                            {ui::Align::Top, 30, {0, 5, 481, 30}}});
}

TEST(AlignLayoutTest, SidesAndClientShareWhatTopAndBottomLeave) {
    checkLayout({300, 200}, {{ui::Align::Client, 0, {10, 55, 270, 130}},
                             {ui::Align::Top, 55, {0, 0, 300, 55}},
                             {ui::Align::Bottom, 15, {0, 185, 300, 15}},
                             {ui::Align::Left, 10, {0, 55, 10, 130}},
                             {ui::Align::Right, 20, {280, 55, 20, 130}}});
}

} // namespace
