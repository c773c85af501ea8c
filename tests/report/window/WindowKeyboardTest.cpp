#include "platform/ui/Messages.h"
#include "report/WindowControls.h"
#include "tests/report/window/WindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace windowtest {
namespace {

using WindowKeys = WindowFixture;

QWidget* byAccessibleName(QWidget* window, const QString& name) {
    QWidget* found = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->accessibleName() == name) {
            EXPECT_EQ(found, nullptr) << "two controls named " << name.toStdString();
            found = w;
        }
    return found;
}

TEST_F(WindowKeys, EveryControlIsKnownByItsCaption) {
    show();
    const std::pair<const char*, QWidget*> named[] = {
        {"Linha Produção", window->DBLookupComboBoxLinha},
        {"Data do Abate", window->cxDateEditDataAbate},
        {"Habilitação", window->edtDestinos},
        {"Lote", window->edtLote},
        {"Câmara", window->edtCamara},
        {"Situação", window->rgSituacao},
        {"Conforme", window->findChild<QWidget*>(QStringLiteral("rgSituacao_0"))},
        {"Não Conforme", window->findChild<QWidget*>(QStringLiteral("rgSituacao_1"))},
        {"Todas", window->findChild<QWidget*>(QStringLiteral("rgSituacao_2"))},
        {"Visualiza", window->B_Visualiza},
        {"Imprime", window->B_Imprime},
        {"Sair", window->B_Sair},
        {"Pesquisar habilitações (F3)", window->b_pesquisaDestino},
        {"Pesquisar lotes (F3)", window->btnLote},
        {"Pesquisar câmaras (F3)", window->btnCamara},
    };
    for (const auto& [name, control] : named)
        EXPECT_EQ(byAccessibleName(window.get(), QString::fromUtf8(name)), control) << name;
    // The picker buttons say what they do when the mouse rests on them.
    for (QAbstractButton* picker : {static_cast<QAbstractButton*>(window->b_pesquisaDestino),
                                    static_cast<QAbstractButton*>(window->btnLote),
                                    static_cast<QAbstractButton*>(window->btnCamara)})
        EXPECT_FALSE(picker->toolTip().isEmpty()) << picker->objectName().toStdString();
    // No control the keyboard reaches is left without a name.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window.get()) && (w->focusPolicy() & Qt::TabFocus) &&
            !w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_"))) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
}

TEST_F(WindowKeys, TabEntersTheSituationOnTheChosenItem) {
    show();
    for (int chosen : {2, 1}) {
        window->rgSituacao->setItemIndex(chosen);
        window->edtCamara->setFocus();
        QTest::keyClick(window->edtCamara, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(),
                  window->findChild<QWidget*>(QStringLiteral("rgSituacao_%1").arg(chosen)));
    }
    // The arrow keys still move through the items, choosing as they go.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(window->rgSituacao->itemIndex(), 2);
}

TEST_F(WindowKeys, TheSituationItemsSitInsideTheFrame) {
    show();
    const QRect inside = window->rgSituacao->contentsRect();
    for (auto* item : window->rgSituacao->findChildren<QRadioButton*>()) {
        EXPECT_GE(item->geometry().top(), inside.top()) << item->text().toStdString();
        EXPECT_LE(item->geometry().bottom(), inside.bottom()) << item->text().toStdString();
    }
}

TEST_F(WindowKeys, F3InTheChamberListOpensItsPicker) {
    show();
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    DialogAnswer answer([](search::TF_PesquisaGlobal7Report& d) { d.reject(); });
    window->edtCamara->setFocus();
    QTest::keyClick(window->edtCamara, Qt::Key_F3);
    EXPECT_TRUE(answer.shown);
    EXPECT_TRUE(window->edtCamara->toPlainText().isEmpty()); // no F3 typed into the list
}

struct DateCase {
    const char* name;
    const char* typed;
    bool refused;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

class DateTyping : public WindowFixture, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateTyping, TheBoxNeverKeepsAnImpossibleDate) {
    const DateCase& c = GetParam();
    show();
    report::DateEdit* box = window->cxDateEditDataAbate;
    box->setDate(QDate(2026, 12, 15));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    ui::MessageRecorder messages;
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    if (!c.refused) {
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_NE(QApplication::focusWidget(), box);
        return;
    }
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.messages()[0].text.contains(QString::fromLatin1(c.typed).left(2)))
        << messages.messages()[0].text.toStdString();
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("não é uma data válida")));
    EXPECT_EQ(box->date(), QDate(2026, 12, 15)); // the date it held before
    EXPECT_EQ(QApplication::focusWidget(), box); // back where the date is typed
}

INSTANTIATE_TEST_SUITE_P(WindowKeys, DateTyping,
                         ::testing::Values(DateCase{"ARealDate", "29022028", false},
                                           DateCase{"TheThirtyFirstOfFebruary", "31022026", true},
                                           DateCase{"NotALeapYear", "29022026", true},
                                           DateCase{"MonthThirteen", "01132026", true},
                                           DateCase{"HalfTyped", "1512", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowKeys, AnImpossibleDateStopsTheView) {
    show();
    window->cxDateEditDataAbate->setFocus();
    window->cxDateEditDataAbate->setText(QStringLiteral("31/02/2026"));
    ui::MessageRecorder messages;
    window->B_Visualiza->click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("31/02/2026")));
    EXPECT_TRUE(outputCalls.empty());
    EXPECT_EQ(window->cxDateEditDataAbate->date(), QDate::currentDate());
}

TEST_F(WindowKeys, TheDateDropsDownACalendar) {
    show();
    report::DateEdit* box = window->cxDateEditDataAbate;
    box->setDate(QDate(2026, 12, 15));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = box->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 15));
    // Arrows move the day, Enter takes it.
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Right);
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(box->date(), QDate(2026, 12, 16));
    EXPECT_EQ(QApplication::focusWidget(), box);
    // The box's button opens it as well.
    box->calendarAction()->trigger();
    EXPECT_TRUE(calendar->isVisible());
    calendar->hide();
}

} // namespace
} // namespace windowtest
