#include "platform/ui/Messages.h"

#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(MessagesTest, RecorderAnswersBoxesAndRestoresThePreviousHandler) {
    ui::application();
    ui::setApplicationTitle(QStringLiteral("R10"));
    ui::MessageRecorder outer;
    {
        ui::MessageRecorder inner;
        bool seenWhileShown = false;
        inner.whileShown = [&](const ui::Message& m) {
            seenWhileShown = m.kind == ui::MessageKind::Warning;
        };
        ui::showWarning(
            QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. "));
        EXPECT_TRUE(seenWhileShown);
        ASSERT_EQ(inner.messages().size(), 1u);
        EXPECT_EQ(inner.messages()[0].caption, QStringLiteral("R10"));
        EXPECT_EQ(inner.messages()[0].text,
                  QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. "));
    }
    ui::showInformation(QStringLiteral("Concluído"));
    ASSERT_EQ(outer.messages().size(), 1u);
    EXPECT_EQ(outer.messages()[0].kind, ui::MessageKind::Information);
}

TEST(MessagesTest, WithoutAHandlerARealBoxWithOneOkButtonIsShown) {
    ui::application();
    ui::setApplicationTitle(QStringLiteral("R10 - Registro de pH"));
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        box->buttons().front()->click();
    });
    ui::showWarning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    EXPECT_EQ(title, QStringLiteral("R10 - Registro de pH"));
    EXPECT_EQ(text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
}

TEST(MessagesTest, BeepCounterCountsInsteadOfSounding) {
    ui::BeepCounter beeps;
    ui::beep();
    ui::beep();
    EXPECT_EQ(beeps.count(), 2);
}

} // namespace
