// What a screen reader hears of the module's windows: each control's name and role as Qt's
// accessibility interface gives them (the interface AT-SPI reads on Linux).
#include "forms/TCF_Preview7.h"
#include "forms/TNumEdit.h"
#include "search/TF_PesquisaGlobal7Report.h"
#include "tests/report/window/WindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Expected {
    const char* control; // object name
    const char* name;
    QAccessible::Role role;
};

void expectNamed(const QWidget& window, std::initializer_list<Expected> controls) {
    for (const Expected& e : controls) {
        SCOPED_TRACE(e.control);
        auto* control = window.findChild<QWidget*>(QString::fromLatin1(e.control));
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(e.name));
        EXPECT_EQ(iface->role(), e.role);
    }
}

// A combo is named by what it is for, and its value stays its value: choosing another item
// changes the value, not the name.
void expectValueApart(QComboBox* combo) {
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->count(), 2);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
    const QString name = iface->text(QAccessible::Name);
    combo->setCurrentIndex(1);
    iface = QAccessible::queryAccessibleInterface(combo);
    EXPECT_EQ(iface->text(QAccessible::Name), name);
    EXPECT_EQ(iface->text(QAccessible::Value), combo->itemText(1));
}

class Accessibility : public windowtest::WindowFixture {};

TEST_F(Accessibility, TheReportWindowsControlsAreNamedByTheirLabels) {
    window->show();
    expectNamed(*window, {{"DBLookupComboBoxLinha", "Linha Produção", QAccessible::ComboBox},
                          {"edtDestinos", "Habilitação", QAccessible::EditableText},
                          {"edtLote", "Lote", QAccessible::EditableText},
                          {"edtCamara", "Câmara", QAccessible::EditableText}});
    expectValueApart(window->findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxLinha")));
}

TEST_F(Accessibility, TheSearchDialogsPickersAreNamedByWhatTheyChoose) {
    // Named as it is made: shown, it would search at once (the pickers open it with a query).
    search::TF_PesquisaGlobal7Report dialog;
    expectNamed(dialog, {{"ComboBox1", "Campo pesquisado", QAccessible::ComboBox},
                         {"ComboBox2", "Operador", QAccessible::ComboBox},
                         {"Word_Search", "Texto pesquisado", QAccessible::EditableText}});
    expectValueApart(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox2")));
}

TEST_F(Accessibility, ThePreviewsPagingAndZoomAreNamed) {
    forms::TCF_Preview7 preview;
    preview.show();
    expectNamed(preview, {{"AdrockComboBox1", "Zoom", QAccessible::ComboBox},
                          {"SpeedButton3", "Primeira página", QAccessible::Button},
                          {"SpeedButton4", "Página anterior", QAccessible::Button},
                          {"SpeedButton5", "Próxima página", QAccessible::Button},
                          {"SpeedButton6", "Última página", QAccessible::Button},
                          {"NumEdit1", "Número da página", QAccessible::EditableText}});
    expectValueApart(preview.AdrockComboBox1);
}

// The module's naming reaches its own combos only: a combo of the host's keeps the interface
// Qt gives it.
TEST_F(Accessibility, AHostsOwnComboKeepsQtsInterface) {
    QWidget hostWindow;
    auto* combo = new QComboBox(&hostWindow);
    combo->addItems({QStringLiteral("primeiro"), QStringLiteral("segundo")});
    combo->setAccessibleName(QStringLiteral("Escolha do hospedeiro"));
    // The module's windows are made (and their combos named) meanwhile.
    window->show();
    hostWindow.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("primeiro"));
}

} // namespace
