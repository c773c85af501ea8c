#include "platform/ui/Application.h"

#include <QApplication>
#include <QPointer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ApplicationTest, WithoutADisplayNoApplicationObjectIsForcedOnTheHost) {
    if (ui::hasApplication())
        GTEST_SKIP() << "an application object already exists in this process";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_THROW(ui::application(), std::runtime_error);
    EXPECT_FALSE(ui::hasApplication());
    qputenv("QT_QPA_PLATFORM", platform);
    EXPECT_NO_THROW(ui::application());
}

TEST(ApplicationTest, OwnedObjectsAreFreedEarlyOrAtReleaseNewestFirst) {
    ui::application();
    std::vector<QString> destroyed;
    auto track = [&](const QString& name) {
        auto object = std::make_unique<QObject>();
        object->setObjectName(name);
        QObject::connect(object.get(), &QObject::destroyed,
                         [&destroyed, name] { destroyed.push_back(name); });
        return ui::own(std::move(object));
    };
    track("session");
    QObject* search = track("search");
    QObject* window = track("window");
    QObject* gone = track("gone");
    std::unique_ptr<QObject>(gone).reset(); // deleted by other means: simply forgotten
    ui::destroyOwned(search);
    EXPECT_EQ(destroyed, (std::vector<QString>{"gone", "search"}));
    ui::destroyOwned(search); // no longer owned: nothing happens
    QPointer<QObject> watch(window);
    ui::releaseApplication();
    EXPECT_EQ(destroyed, (std::vector<QString>{"gone", "search", "window", "session"}));
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(ui::hasApplication());
    // A later window brings a new application object.
    EXPECT_NO_THROW(ui::application());
    EXPECT_TRUE(ui::hasApplication());
}

} // namespace
