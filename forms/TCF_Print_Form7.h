#pragma once

#include "forms/TCF_Global_Form7.h"
#include "platform/ui/SpeedButton.h"

namespace forms {

// Base of the report-parameter windows: adds "&Visualiza", "&Imprime" and "&Sair" to the
// toolbar and guards the view and print actions.
//
// How a derived form supplies its handlers: override B_VisualizaClick / B_ImprimeClick, or
// bind a button to another handler of its own in its constructor, e.g.
//     B_Imprime->setOnClick([this](QObject* s) { B_VisualizaClick(s); });
// After every constructor has run (when the window is polished, at the latest before the
// first click), FormCreate captures what each button is bound to and binds the buttons to
// the guarded wrappers instead. Bindings changed after that replace the guard; don't.
//
// A guarded action first takes the focus away from the focused control, whose exit handler
// runs then (and ends the click, its error shown, when it raises); a click that comes while
// an action runs (a nested event loop) is dropped silently. The handler receives the
// button as Sender, so one handler can serve both buttons.
class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Print_Form7(QWidget* parent = nullptr);
    ~TCF_Print_Form7() override;

    ui::SpeedButton* B_Visualiza;
    ui::SpeedButton* B_Imprime;
    QWidget* Template_Separator2;
    ui::SpeedButton* B_Sair;

protected:
    // The base's own view and print handlers do nothing.
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);

    void FormCreate(QObject* Sender);
    void VisualizaProtegido(QObject* Sender);
    void ImprimeProtegido(QObject* Sender);

    bool event(QEvent* event) override;

private:
    void runProtected(const ui::SpeedButton::ClickHandler& handler, QObject* Sender);

    bool BotaoClicado = false;
    ui::SpeedButton::ClickHandler EventoVisualizaFilho;
    ui::SpeedButton::ClickHandler EventoImprimeFilho;
    bool created_ = false;
};

} // namespace forms
