#include "forms/TCF_Print_Form7.h"

#include "platform/ui/Focus.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"

#include <QEvent>
#include <QPalette>
#include <QPointer>

namespace forms {

namespace {

ui::SpeedButton* makeButton(ui::ToolBar* bar, const QString& name, const QString& caption,
                            const QString& hint) {
    auto* button = new ui::SpeedButton(bar, name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(65, 26);
    button->setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(p);
    bar->addItem(button);
    return button;
}

} // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget* parent) : TCF_Global_Form7(parent) {
    setObjectName(QStringLiteral("CF_Print_Form7"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setClientSize(481, 199);

    B_Visualiza = makeButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                             QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = makeButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o relatório"));
    Template_Separator2 = ToolBar1->addDivider(QStringLiteral("Template_Separator2"), 8);
    B_Sair = makeButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"));

    // The design's bindings. The calls are virtual, so a derived form's handler of the same
    // name is the one that runs.
    B_Visualiza->setOnClick([this](QObject* sender) { B_VisualizaClick(sender); });
    B_Imprime->setOnClick([this](QObject* sender) { B_ImprimeClick(sender); });
    B_Sair->setOnClick([this](QObject* sender) { B_SairClick(sender); });
}

TCF_Print_Form7::~TCF_Print_Form7() = default;

void TCF_Print_Form7::B_VisualizaClick(QObject*) {}

void TCF_Print_Form7::B_ImprimeClick(QObject*) {}

void TCF_Print_Form7::B_SairClick(QObject*) {
    close();
}

bool TCF_Print_Form7::event(QEvent* event) {
    // Polishing comes after every constructor, base and derived, has run: the bindings
    // FormCreate reads are final then.
    if (event->type() == QEvent::Polish && !created_) {
        created_ = true;
        FormCreate(this);
    }
    return TCF_Global_Form7::event(event);
}

void TCF_Print_Form7::FormCreate(QObject*) {
    // The window is not on screen yet when it is polished, so there is nothing to let paint
    // first (and running the event loop from inside a polish would re-enter it).
    EventoVisualizaFilho = B_Visualiza->onClick();
    EventoImprimeFilho = B_Imprime->onClick();
    B_Visualiza->setOnClick([this](QObject* sender) { VisualizaProtegido(sender); });
    B_Imprime->setOnClick([this](QObject* sender) { ImprimeProtegido(sender); });
    BotaoClicado = false;
}

void TCF_Print_Form7::VisualizaProtegido(QObject* Sender) {
    runProtected(EventoVisualizaFilho, Sender);
}

void TCF_Print_Form7::ImprimeProtegido(QObject* Sender) {
    runProtected(EventoImprimeFilho, Sender);
}

void TCF_Print_Form7::runProtected(const ui::SpeedButton::ClickHandler& handler, QObject* Sender) {
    // The focused control's exit handler runs now, before the action; when it raises, the
    // click ends here with its message.
    ui::clearActiveControl(this);
    if (BotaoClicado)
        throw ui::Abort();
    BotaoClicado = true;
    struct Reset {
        QPointer<TCF_Print_Form7> form;
        ~Reset() {
            if (form)
                form->BotaoClicado = false;
        }
    } reset{this};
    if (handler)
        handler(Sender);
}

} // namespace forms
