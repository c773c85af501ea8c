// The report window on the Oracle driver when the server's session ends between two views:
// the view that finds out ends with the server's message in the error box, the window stays
// usable, and the next view connects anew and runs. (The error box ends a message with a
// full stop, as the original framework does.)
#include "report/WindowControls.h"
#include "tests/oracle/DoubleHandle.h"
#include "tests/report/window/WindowFixture.h"

#include <QAbstractButton>

namespace {

using namespace windowtest;

class LostSessionWindow : public WindowFixture {
protected:
    void TearDown() override {
        oracletest::OdpiDouble::get().refuseConnections(nullptr);
        WindowFixture::TearDown();
    }
    void view() {
        show();
        window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
        window->DBLookupComboBoxLinha->setKeyValue(70);
        window->B_Visualiza->click();
    }
};

TEST_F(LostSessionWindow, TheViewEndsWithTheServersMessageAndTheNextOneReconnects) {
    const auto& odpi = oracletest::OdpiDouble::get();
    view();
    ASSERT_EQ(outputCalls.size(), 1u);

    odpi.dropSessions();
    {
        ui::MessageRecorder messages;
        view();
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].kind, ui::MessageKind::Error);
        EXPECT_EQ(messages.messages()[0].text,
                  QStringLiteral("DPI-1080: connection was closed by ORA-3113."));
        EXPECT_EQ(outputCalls.size(), 1u);
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->B_Visualiza->isEnabled());

    {
        ui::MessageRecorder messages;
        view();
        EXPECT_TRUE(messages.messages().empty());
        ASSERT_EQ(outputCalls.size(), 2u);
        EXPECT_EQ(outputCalls[1].relatorioRows, 1);
    }
}

TEST_F(LostSessionWindow, AServerOutOfReachIsSaidAtEveryViewUntilItIsBack) {
    const auto& odpi = oracletest::OdpiDouble::get();
    show(); // the window lists its lines while the session is still there
    odpi.dropSessions();
    odpi.refuseConnections("ORA-12541: TNS:no listener");
    for (const char* expected :
         {"DPI-1080: connection was closed by ORA-3113.", "ORA-12541: TNS:no listener."}) {
        ui::MessageRecorder messages;
        view();
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].text, QString::fromUtf8(expected));
    }
    odpi.refuseConnections(nullptr);
    ui::MessageRecorder messages;
    view();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(outputCalls.size(), 1u);
}

} // namespace
