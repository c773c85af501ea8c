#include "forms/TCF_Global_Form7.h"

#include "platform/ui/AlignLayout.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ToolBar.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>

namespace forms {

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    auto* layout = new ui::AlignLayout(this);
    Panel_ToolBar = new ui::Panel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setColor(Qt::white);
    layout->addWidget(Panel_ToolBar, ui::Align::Top, 37);

    // Created first so that the toolbar covers it where the two overlap: only its line shows.
    auto* strip = new ui::AlignLayout(Panel_ToolBar);
    Bevel_Panel =
        new ui::Bevel(Panel_ToolBar, QStringLiteral("Bevel_Panel"), ui::Bevel::Shape::BottomLine);
    strip->addWidget(Bevel_Panel, ui::Align::Bottom, 3);
    Panel_TopToolBar = new ui::Panel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setColor(Qt::white);
    strip->addWidget(Panel_TopToolBar, ui::Align::Top, 5);
    ToolBar1 = new ui::ToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->setColor(Qt::white);
    ToolBar1->setItemHeight(26);
    strip->addWidget(ToolBar1, ui::Align::Top, 30);

    Template_Separator1 = ToolBar1->addSeparator(QStringLiteral("Template_Separator1"), 4);
    Panel_Separator_1 = new ui::Panel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setColor(Qt::white);
    Panel_Separator_1->setFixedSize(1, 26);
    ToolBar1->addItem(Panel_Separator_1);

    setClientSize(615, 335);

    // The key preview (the handler is looked up at every key, so overrides take part).
    new ui::KeyPreview(this, [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); });
}

TCF_Global_Form7::~TCF_Global_Form7() = default;

void TCF_Global_Form7::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TCF_Global_Form7::setVisible(bool visible) {
    if (visible && !placed_ && isWindow()) {
        // Centred on the screen the first time it is shown; the user may move it afterwards.
        placed_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.x() + (area.width() - width()) / 2,
                 area.y() + (area.height() - height()) / 2);
        }
    }
    QDialog::setVisible(visible);
}

void TCF_Global_Form7::FormKeyPress(QObject*, QChar& Key) {
    if (Key != QChar(13))
        return;
    Key = QChar();
    ui::focusNextControl(this);
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event) {
    // A parameter window is not a dialog box: Esc does not close it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace forms
