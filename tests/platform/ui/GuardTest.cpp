#include "platform/ui/Guard.h"

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override { ui::application(); }
    ui::MessageRecorder recorder;
};

TEST_F(GuardTest, AbortEndsTheHandlerWithoutAMessage) {
    bool after = false;
    const bool completed = ui::runGuarded([&] {
        throw ui::Abort();
        after = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(after);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(GuardTest, OtherErrorsShowTheirMessageInTheErrorBox) {
    ui::setApplicationTitle(QStringLiteral("Registro de pH"));
    struct Case {
        std::function<void()> raise;
        QString shown;
    };
    const std::vector<Case> cases{
        {[] { throw std::runtime_error("ORA-01017: invalid username/password; logon denied"); },
         QStringLiteral("ORA-01017: invalid username/password; logon denied.")},
        {[] { throw std::runtime_error("'12 ' is not a valid integer value."); },
         QStringLiteral("'12 ' is not a valid integer value.")},
        {[] { throw std::runtime_error("Atenção!"); }, QStringLiteral("Atenção!")},
        {[] { throw std::invalid_argument("Data inválida  "); }, QStringLiteral("Data inválida.")},
        {[] { throw 42; }, QStringLiteral("Erro desconhecido.")},
    };
    for (const Case& c : cases) {
        recorder.clear();
        EXPECT_FALSE(ui::runGuarded(c.raise));
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.messages()[0].kind, ui::MessageKind::Error);
        EXPECT_EQ(recorder.messages()[0].text, c.shown);
        EXPECT_EQ(recorder.messages()[0].caption, QStringLiteral("Registro de pH"));
    }
}

TEST_F(GuardTest, AHandlerThatCompletesShowsNothing) {
    int runs = 0;
    EXPECT_TRUE(ui::runGuarded([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(GuardTest, GuardedSlotsKeepExceptionsOutOfTheEventLoop) {
    QPushButton button;
    std::vector<bool> seen;
    QObject::connect(&button, &QPushButton::clicked, &button, ui::guarded([&](bool checked) {
        seen.push_back(checked);
        throw std::runtime_error("falhou");
    }));
    int plain = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, ui::guarded([&] {
        ++plain;
        throw ui::Abort();
    }));
    button.click();
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_EQ(plain, 1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, QStringLiteral("falhou."));
}

} // namespace
