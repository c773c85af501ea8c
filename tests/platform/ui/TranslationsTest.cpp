#include "platform/ui/Translations.h"

#include "platform/ui/Application.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

QStringList menuTexts(QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

TEST(Translations, QtsOwnTextsComeInTheInterfaceLanguage) {
    QApplication& app = ui::application();
    EXPECT_EQ(ui::interfaceLanguage(), QStringLiteral("pt_BR"));
    EXPECT_TRUE(ui::installQtTranslations(app)); // already there: no second catalogue

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sim"));

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = menuTexts(*menu);
    EXPECT_TRUE(texts.contains(QStringLiteral("&Desfazer"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("&Undo"))) << texts.join(u'|').toStdString();
}

} // namespace
