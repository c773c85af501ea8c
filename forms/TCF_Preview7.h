#pragma once

#include "platform/reporting/viewer/Viewer.h"
#include "platform/ui/EventPacer.h"
#include "platform/ui/SpeedButton.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QMenu;

namespace rpt {
class Report;
}
namespace ui {
class Bevel;
class Panel;
class ToolBar;
} // namespace ui

namespace forms {

class TNumEdit;

// The window a report is looked at in before (or instead of) printing: the viewer with a
// toolbar for closing and printing, paging with a page box, a zoom list, a status line and
// a context menu whose shortcuts work from any control.
//
// The report is generated when the page box first gets the focus after the window is shown
// (activation gives it the focus), not in Execute. The box only asks for it: generation
// starts at the event loop's next turn, once the window is on screen, and lets the loop run
// between bands, so the window paints, scrolls, pages and closes while later pages are
// made. The first page shows as soon as it is complete, the status line follows the engine's
// progress, and closing the window stops the engine; a print asked for meanwhile waits for
// the last page.
//
// Use: create it (owned by the calling window), call Execute with a report whose data is
// open, and release it when Execute returns. The report stays the caller's.
class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget* parent = nullptr);
    ~TCF_Preview7() override;

    // Binds the report to the viewer and shows the window modally; returns when it closes.
    void Execute(rpt::Report* Report);

    // The report has been generated into the viewer since the window was last shown.
    bool Executed = false;

    // What the status line says while the report shown is one whose data had no record:
    // the empty report stays on screen (its headings), and this tells why it is empty.
    // The module's one report is the half-carcass register.
    QString NothingToPrintStatus = QStringLiteral("Nenhuma meia carcaça para a seleção escolhida");

    // Milliseconds the engine works between two turns of the event loop.
    void setInterleaveInterval(int ms) { pacer_.setInterval(ms); }

    // Components, in design order; owned by the form.
    ui::ToolBar* ToolBar1;
    ui::Bevel* ToolBar1Edge;
    ui::SpeedButton* B_Sair;
    ui::SpeedButton* B_Imprime;
    QWidget* ToolButton7;
    ui::Panel* Panel4;
    ui::Panel* Panel2;
    QLabel* Label2;
    ui::SpeedButton* SpeedButton3;
    ui::SpeedButton* SpeedButton4;
    TNumEdit* NumEdit1;
    ui::SpeedButton* SpeedButton5;
    ui::SpeedButton* SpeedButton6;
    ui::Panel* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    rpt::Viewer* ppViewer1;
    ui::Panel* Panel1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* N1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* N3;
    QAction* Sair1;

protected:
    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void ppViewer1PageChange(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void generateReport();
    void stopGeneration();

    ui::EventPacer pacer_;
    QPointer<rpt::Report> generating_; // the report while this window generates it
    bool generationQueued_ = false;
    bool printWhenGenerated_ = false;
    // The last generation's data had no record; the status the viewer gave its page then.
    bool nothingToPrint_ = false;
    QString emptyPageStatus_;
};

} // namespace forms
