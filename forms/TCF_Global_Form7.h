#pragma once

#include <QChar>
#include <QDialog>

namespace ui {
class Bevel;
class Panel;
class ToolBar;
} // namespace ui

namespace forms {

// Root of the module's parameter windows: a fixed-size window centred on the screen with a
// white toolbar strip across the top, in which Enter moves the focus like Tab.
//
// Derived forms put their controls on the form itself at the positions of their design
// (the toolbar strip takes the top 37 pixels) and their toolbar items on ToolBar1.
class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);
    ~TCF_Global_Form7() override;

    // Components, in design order; owned by the form.
    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    QWidget* Template_Separator1;
    ui::Panel* Panel_Separator_1;

    // The design client area; the window cannot be resized.
    void setClientSize(int width, int height);

    void setVisible(bool visible) override;

protected:
    // Sees every key typed in the form before the focused control does. Enter (13) is
    // swallowed and moves the focus to the next control in tab order, whatever the control
    // (a memo never gets a line break from Enter); other keys pass untouched.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    void keyPressEvent(QKeyEvent* event) override;

private:
    bool placed_ = false;
};

} // namespace forms
