/*
 * Builds a modal report window and drives the generation, paging, zooming and printing of the
 * report it shows. Execute binds the report to the viewer, and focus entering the page box queues
 * generateReport, which runs the engine while events keep flowing. Because the user can act during
 * that time, a small set of flags (Executed, generationQueued_, generating_, printWhenGenerated_)
 * decides what each handler may start. The viewer's signals feed the page box and the status line,
 * while the buttons, menu and keys call back into the viewer. Closing or hiding the window cancels
 * a running engine.
 */
#include "forms/TCF_Preview7.h"

#include "forms/TNumEdit.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/AlignLayout.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <climits>
#include <cmath>
#include <utility>

namespace forms {

namespace {

const QColor kNavy(0, 0, 128);

QFont formFont(bool bold = false) {
    return ui::pixelFont(QStringLiteral("MS Sans Serif"), 11, bold);
}

// Labels paint with WindowText and tool buttons with ButtonText, so both roles are set and one
// helper serves either kind of widget. The other roles keep the widget's current colours.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

// The printer picture of the print button: no standard style icon shows one.
QIcon printerIcon() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    // Half-pixel coordinates centre the one-pixel pen on whole pixels: the left edge at 6.5 covers
    // 6 to 7, so the lines stay sharp under antialiasing. The three shapes overlap, and their
    // order matters: the body hides the foot of the first sheet, and the last sheet lies over the
    // body.
    p.drawRect(QRectF(6.5, 2.5, 11, 8)); // the sheet going in
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(QRectF(2.5, 9.5, 19, 9)); // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 15.5, 11, 6)); // the sheet coming out
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawPoint(QPointF(18, 12));
    return QIcon(pixmap);
}

// Leaves the click unbound; the constructor attaches the handlers once all components exist. The
// 50-pixel height matches the item height given to the toolbar.
ui::SpeedButton* toolButton(ui::ToolBar* bar, const QString& name, const QString& caption,
                            const QString& hint, const QIcon& icon) {
    auto* button = new ui::SpeedButton(bar, name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(65, 50);
    button->setFont(formFont(true));
    setTextColor(button, kNavy);
    bar->addItem(button);
    return button;
}

ui::SpeedButton* pageButton(QWidget* parent, const QString& name, const QString& hint,
                            QStyle::StandardPixmap picture, int x, int y) {
    auto* button = new ui::SpeedButton(parent, name);
    button->setToolTip(hint);
    // A picture alone says nothing to a screen reader.
    button->setAccessibleName(hint);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setGeometry(x, y, 25, 25);
    return button;
}

// Sets the geometry at once because caption() reads the panel's width right afterwards. The height
// of 49 fits inside the 50 pixels of Panel4.
ui::Panel* sunkenBox(QWidget* parent, const QString& name, int x, int width) {
    auto* panel = new ui::Panel(parent, name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(x, 0, width, 49);
    return panel;
}

// The label's width comes from the parent at the moment of the call and does not follow later
// changes, so the parent must already have its final size. For Panel2, 155 pixels wide, the label
// gets 155 - 4 = 151.
QLabel* caption(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(formFont());
    setTextColor(label, kNavy);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(2, 3, parent->width() - 4, 14);
    return label;
}

// Creates an action owned by the form and appends it to the menu, so the order of the calls is the
// order of the entries. A separator ignores the shortcut passed in.
QAction* menuItem(QWidget* form, QMenu* menu, const QString& name, const QString& text,
                  const QKeySequence& shortcut) {
    auto* action = new QAction(form);
    action->setObjectName(name);
    if (text == QLatin1String("-")) {
        // The design's "-" is a divider, not a caption: a separator with text shows it.
        action->setSeparator(true);
    } else {
        action->setText(text);
        action->setShortcut(shortcut);
        // Whichever control of the window has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut fires only through a widget the action belongs to. The popup menu is closed
        // most of the time, so the action is added to the form as well, or its key would do
        // nothing.
        form->addAction(action);
    }
    menu->addAction(action);
    return action;
}

// The order is tied to the percentages table in AdrockComboBox1Change, and entry 0 must stay the
// page-width zoom that FormShow selects. Insert, move or remove an entry in both places together.
const QStringList& zoomItems() {
    static const QStringList items{QStringLiteral("Largura da Página"),
                                   QStringLiteral("Página Inteira"),
                                   QStringLiteral("Tamanho Normal"),
                                   QStringLiteral("10%"),
                                   QStringLiteral("25%"),
                                   QStringLiteral("50%"),
                                   QStringLiteral("75%"),
                                   QStringLiteral("100%"),
                                   QStringLiteral("150%")};
    return items;
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    // Replaces the dialog's default flags as a whole, so each title bar button the window needs is
    // listed here.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(formFont());
    resize(941, 658);
    // Without a primary screen the position is left to the window system. On an available area of
    // 1920 x 1040 at the origin, the window lands at x = (1920 - 941) / 2 = 489 and y = (1040 -
    // 658) / 2 = 191.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    auto* layout = new ui::AlignLayout(this);

    // Toolbar: 55 pixels with a line along its bottom edge.
    ToolBar1 = new ui::ToolBar(this, QStringLiteral("ToolBar1"));
    ToolBar1->setItemHeight(50);
    layout->addWidget(ToolBar1, ui::Align::Top, 53);
    ToolBar1Edge =
        new ui::Bevel(this, QStringLiteral("ToolBar1Edge"), ui::Bevel::Shape::BottomLine);
    layout->addWidget(ToolBar1Edge, ui::Align::Top, 2);

    B_Sair = toolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"),
                        style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Imprime = toolButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o relatório"), printerIcon());
    ToolButton7 = ToolBar1->addDivider(QStringLiteral("ToolButton7"), 8);

    Panel4 = new ui::Panel(ToolBar1, QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    ToolBar1->addItem(Panel4);

    Panel2 = sunkenBox(Panel4, QStringLiteral("Panel2"), 0, 155);
    Label2 = caption(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"));
    // The paging row is placed by hand: the 25-pixel buttons span 6 to 31 and 31 to 56, the page
    // box 58 to 92, and the last two buttons 96 to 121 and 121 to 146, all within the panel's 155.
    SpeedButton3 =
        pageButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                   QStyle::SP_MediaSkipBackward, 6, 19);
    SpeedButton4 =
        pageButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                   QStyle::SP_MediaSeekBackward, 31, 19);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(58, 20, 34, 24);
    NumEdit1->SetAlignment(TNumEdit::taCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 13, true));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAccessibleName(QStringLiteral("Número da página"));
    NumEdit1->SetValue(1);
    SpeedButton5 =
        pageButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                   QStyle::SP_MediaSeekForward, 96, 19);
    SpeedButton6 =
        pageButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                   QStyle::SP_MediaSkipForward, 121, 19);

    // Starts four pixels after Panel2 ends: 155 + 4 = 159.
    Panel3 = sunkenBox(Panel4, QStringLiteral("Panel3"), 159, 138);
    Label3 = caption(Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    // With free typing off, the current text is an entry of zoomItems(), which is what
    // AdrockComboBox1Change looks up.
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->addItems(zoomItems());
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setGeometry(7, 20, 124, 22);
    Label3->setBuddy(AdrockComboBox1);

    // Status line along the bottom.
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    layout->addWidget(Panel1, ui::Align::Bottom, 15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(formFont(true));
    setTextColor(L_Status, Qt::black);
    // The label is outside any layout and keeps this width. It is far wider than the window opens
    // so that long messages have room; the panel clips whatever passes its edge.
    L_Status->setGeometry(2, 0, 2000, 15);

    ppViewer1 = new rpt::Viewer(this, QStringLiteral("ppViewer1"));
    ppViewer1->setBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->setPageColor(Qt::white);
    ppViewer1->setDeadSpace(30);
    ppViewer1->SetZoomSetting(rpt::Viewer::zsPageWidth);
    layout->addWidget(ppViewer1, ui::Align::Client);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = menuItem(this, PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = menuItem(this, PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"), {});
    Irparapgina1 =
        menuItem(this, PopupMenu1, QStringLiteral("Irparapgina1"),
                 QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuItem(this, PopupMenu1, QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                     QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = menuItem(this, PopupMenu1, QStringLiteral("N3"), QStringLiteral("-"), {});
    Sair1 = menuItem(this, PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"),
                     QKeySequence(Qt::Key_Escape));

    // The zoom list is read aloud by its caption, not by the zoom it shows.
    ui::nameControlsFromCaptions(this);

    // The page box is the first control in tab order: activation gives it the focus.
    setTabOrder(NumEdit1, AdrockComboBox1);

    // The design's bindings.
    NumEdit1->OnEnter = [this](QObject* s) { NumEdit1Enter(s); };
    // Leaving the box is enough to go to the typed page; Enter does the same without moving the
    // focus.
    NumEdit1->OnExit = [this](QObject* s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers shift) {
        NumEdit1KeyDown(s, key, shift);
    };
    SpeedButton3->setOnClick([this](QObject* s) { SpeedButton3Click(s); });
    SpeedButton4->setOnClick([this](QObject* s) { SpeedButton4Click(s); });
    SpeedButton5->setOnClick([this](QObject* s) { SpeedButton5Click(s); });
    SpeedButton6->setOnClick([this](QObject* s) { SpeedButton6Click(s); });
    B_Imprime->setOnClick([this](QObject* s) { B_ImprimeClick(s); });
    B_Sair->setOnClick([this](QObject* s) { B_SairClick(s); });
    // Bound to activated, which is emitted for a choice by the user and not for setCurrentIndex,
    // so FormShow can reset the list without running the handler. Choosing the entry already shown
    // emits it too and applies that zoom again.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            ui::guarded([this] { AdrockComboBox1Change(AdrockComboBox1); }));
    connect(ppViewer1, &rpt::Viewer::statusChanged, this,
            ui::guarded([this] { ppViewer1StatusChange(ppViewer1); }));
    connect(ppViewer1, &rpt::Viewer::pageChanged, this,
            ui::guarded([this] { ppViewer1PageChange(ppViewer1); }));
    connect(Imprime1, &QAction::triggered, this, ui::guarded([this] { Imprime1Click(Imprime1); }));
    connect(Irparapgina1, &QAction::triggered, this,
            ui::guarded([this] { Irparapgina1Click(Irparapgina1); }));
    connect(Zoom1, &QAction::triggered, this, ui::guarded([this] { Zoom1Click(Zoom1); }));
    connect(Sair1, &QAction::triggered, this, ui::guarded([this] { Sair1Click(Sair1); }));

    // An edit box claims some of the menu's keys for itself (Ctrl+Z is its undo): the menu
    // comes first in this window.
    NumEdit1->installEventFilter(this);
    AdrockComboBox1->installEventFilter(this);
}

// The interleave callback captures this form, while the report belongs to the caller and can
// outlive it. The callback is therefore removed before the engine is told to stop.
TCF_Preview7::~TCF_Preview7() {
    if (generating_) {
        generating_->setInterleave({});
        generating_->cancel();
    }
}

// The report is bound before the window is shown because the first focus on the page box looks for
// it, and NumEdit1Enter does nothing without one. exec() blocks until the window closes.
void TCF_Preview7::Execute(rpt::Report* Report) {
    ppViewer1->SetReport(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. They must not reach FormShow, which would clear Executed and reset the zoom in the
// middle of a showing.
void TCF_Preview7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}

// A dialog can be hidden without receiving a close event, so hideEvent stops the engine as well.
// One closing may therefore call stopGeneration twice.
void TCF_Preview7::closeEvent(QCloseEvent* event) {
    stopGeneration();
    QDialog::closeEvent(event);
}

void TCF_Preview7::hideEvent(QHideEvent* event) {
    stopGeneration();
    QDialog::hideEvent(event);
    // Closing leaves the page box, so that the next showing enters it again (and generates).
    if (!event->spontaneous())
        ui::runGuarded([this] { ui::clearActiveControl(this); });
}

void TCF_Preview7::FormShow(QObject*) {
    // Makes each showing generate afresh, even when the same report is shown again.
    Executed = false;
    // The list and the view agree on every showing (the view may have been zoomed in an
    // earlier one); the change handler does not run.
    AdrockComboBox1->setCurrentIndex(0);
    ppViewer1->SetZoomSetting(rpt::Viewer::zsPageWidth);
    // The first control in tab order is the one activation focuses (a window shown again
    // after its page box was left would otherwise come back with no focused control).
    if (!focusWidget())
        NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

// Focus can enter the box many times in one showing, also while events run during generation. A
// finished, queued or running generation, or a missing report, makes the request a no-op, so two
// runs never overlap.
void TCF_Preview7::NumEdit1Enter(QObject*) {
    if (Executed || generationQueued_ || generating_ || !ppViewer1->Report())
        return;
    // Activation focuses the box before the window is exposed: the engine starts once the
    // window has had its first paint.
    generationQueued_ = true;
    // The form is the context object of the queued call, so Qt drops the call if the form is
    // destroyed before the loop reaches it.
    QMetaObject::invokeMethod(
        this, [this] { ui::runGuarded([this] { generateReport(); }); }, Qt::QueuedConnection);
}

void TCF_Preview7::generateReport() {
    // Cleared before the checks below, so that an early return does not block later requests from
    // NumEdit1Enter.
    generationQueued_ = false;
    rpt::Report* report = ppViewer1->Report();
    // The state is checked again because events have run since the request was queued: the window
    // may have been closed, or the report may be generating elsewhere.
    if (Executed || !report || report->isGenerating() || !isVisible())
        return;
    {
        // Set before the first turn of the event loop. From here on NumEdit1Enter refuses a second
        // run, B_ImprimeClick defers its print, and stopGeneration has a report to cancel.
        generating_ = report;
        printWhenGenerated_ = false;
        ppViewer1->setCursor(Qt::BusyCursor);
        // Undoes the running state on every way out of the block: normal end, early return or
        // exception. The report is tested first because generating_ is a QPointer and turns null
        // if the report is deleted meanwhile.
        struct Restore {
            TCF_Preview7* form;
            ~Restore() {
                if (form->generating_)
                    form->generating_->setInterleave({});
                form->generating_ = nullptr;
                form->ppViewer1->unsetCursor();
            }
        } restore{this};
        // Runs between bands. The pacer may process events here, and one of them may hide the
        // window, so visibility is tested after it and not before.
        report->setInterleave([this, report] {
            pacer_();
            if (!isVisible())
                report->cancel();
        });
        // Gives the window one turn to paint before the engine takes over. A close handled in that
        // turn comes before generate() has begun, so the check that follows is what keeps it from
        // starting.
        pacer_.turn();
        if (!isVisible())
            return;
        // Cleared before generating so that an earlier empty result cannot replace the progress
        // messages of this run.
        nothingToPrint_ = false;
        report->generate();
    }
    // Restore has run by now: generating_ is null and the callback is gone, so the code below,
    // printing included, acts as it does outside a generation.
    const rpt::Document* document = report->document();
    if (!document || !document->isComplete())
        return; // stopped by closing the window
    // Set for a complete document only. After a cancelled run it stays false, and the next entry
    // into the page box can generate again.
    Executed = true;
    // The engine has read every record: an empty source is at its end right after first().
    if (rpt::Pipeline* data = report->dataPipeline()) {
        data->first();
        nothingToPrint_ = data->eof();
    }
    // Remembers the status that describes the finished page, then refreshes the line by hand,
    // since nothingToPrint_ was settled after the viewer's own notifications. With an empty source
    // the two texts are equal at this point, so the line shows NothingToPrintStatus.
    emptyPageStatus_ = ppViewer1->Status();
    ppViewer1StatusChange(ppViewer1);
    // exchange clears the request before printing, so one request yields one print even if Print
    // raises.
    if (std::exchange(printWhenGenerated_, false))
        ppViewer1->Print();
}

// Drops a waiting print first, so that closing the window does not send it out afterwards.
// generating_ is left set; Restore clears it when generate() returns.
void TCF_Preview7::stopGeneration() {
    printWhenGenerated_ = false;
    if (generating_)
        generating_->cancel();
}

// Serves both leaving the box and pressing Enter in it.
void TCF_Preview7::NumEdit1Exit(QObject*) {
    // The box has no decimals: its value is a whole number; one too large for a page
    // number asks for the last page.
    const long double value = std::round(NumEdit1->Value());
    // Clamped before the cast because converting a floating value outside the range of int is
    // undefined. A typed 5000000000 becomes INT_MAX, 2147483647.
    const int page = value > INT_MAX   ? INT_MAX
                     : value < INT_MIN ? INT_MIN
                                       : static_cast<int>(value);
    ppViewer1->GotoPage(page);
}

// Lets the keyboard scroll and page the view while the focus stays in the page box. Key is passed
// by reference, but this handler leaves it unchanged.
void TCF_Preview7::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    // The keypad flag is masked out, so Ctrl+Home works from either block of keys. Ctrl+Shift+Home
    // does not count as Ctrl alone and scrolls to the top of the current page.
    const bool ctrlOnly = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // The bar's maximum is the position at which the lower edge of the page is in view.
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        // Scrolls ten single steps, and turns to the previous page, at its lower edge, only from
        // the very top. The bar clamps an overshoot: from 50 with a step of 20, 50 - 200 = -150
        // stops at the top, and the next press turns the page.
        if (v->value() != 0) {
            v->setValue(v->value() - 10 * v->singleStep());
        } else {
            ppViewer1->PriorPage();
            v->setValue(v->maximum());
        }
        break;
    case Qt::Key_PageDown:
        // The mirror of Page Up: the page turns only from the lower edge, and the next one starts
        // at its top. When the whole page fits, the maximum is 0 and equals the value, so each
        // press turns a page.
        if (v->value() == v->maximum()) {
            ppViewer1->NextPage();
            v->setValue(0);
        } else {
            v->setValue(v->value() + 10 * v->singleStep());
        }
        break;
    case Qt::Key_End:
        if (ctrlOnly)
            ppViewer1->LastPage();
        else
            v->setValue(v->maximum());
        break;
    case Qt::Key_Home:
        if (ctrlOnly)
            ppViewer1->FirstPage();
        else
            v->setValue(0);
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        break;
    default:
        break;
    }
}

void TCF_Preview7::SpeedButton3Click(QObject*) {
    ppViewer1->FirstPage();
}

void TCF_Preview7::SpeedButton4Click(QObject*) {
    ppViewer1->PriorPage();
}

void TCF_Preview7::SpeedButton5Click(QObject*) {
    ppViewer1->NextPage();
}

void TCF_Preview7::SpeedButton6Click(QObject*) {
    ppViewer1->LastPage();
}

// Further clicks during generation set the same flag again, so they still lead to a single print,
// made at the end of generateReport.
void TCF_Preview7::B_ImprimeClick(QObject*) {
    // The print holds every page: it goes out once the last one is made.
    if (generating_) {
        printWhenGenerated_ = true;
        return;
    }
    ppViewer1->Print();
}

void TCF_Preview7::B_SairClick(QObject*) {
    close();
}

void TCF_Preview7::AdrockComboBox1Change(QObject*) {
    const QString text = AdrockComboBox1->currentText();
    const QStringList& items = zoomItems();
    // Indexed like zoomItems(). The two leading zeros only hold the places of the page-width and
    // whole-page entries, which are handled by name below. "75%" is entry 6 and gives 75; entry 2,
    // the normal size, gives 100, as does entry 7.
    static const int percentages[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    // indexOf gives -1 for a text not in the list; none of the branches below then applies and the
    // zoom stays as it is.
    const int item = static_cast<int>(items.indexOf(text));
    if (item == 0)
        ppViewer1->SetZoomSetting(rpt::Viewer::zsPageWidth);
    else if (item == 1)
        ppViewer1->SetZoomSetting(rpt::Viewer::zsWholePage);
    else if (item > 1)
        ppViewer1->SetZoomPercentage(percentages[item]);
    // Hands the focus back to the page box, where the arrow and page keys scroll the view instead
    // of changing the zoom entry.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::ppViewer1StatusChange(QObject*) {
    // Where the page would be described, an empty report says why it is empty; what a
    // print says (where the file went) stays as it is.
    const QString status = ppViewer1->Status();
    // The comparison is by text: once the viewer reports anything other than the remembered
    // status, that text is shown, even for an empty report.
    L_Status->setText(nothingToPrint_ && status == emptyPageStatus_ ? NothingToPrintStatus
                                                                    : status);
}

// Keeps the box in step with paging from any source. Otherwise leaving the box after using the
// buttons would call GotoPage with the old number and jump back.
void TCF_Preview7::ppViewer1PageChange(QObject*) {
    NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

// Goes through the button, so the menu entry and the toolbar share one handler and one deferral
// while the report is being generated.
void TCF_Preview7::Imprime1Click(QObject*) {
    B_Imprime->click();
}

void TCF_Preview7::Irparapgina1Click(QObject*) {
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
    // With the old number selected, the first digit typed replaces it.
    NumEdit1->selectAll();
}

void TCF_Preview7::Zoom1Click(QObject*) {
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Sair1Click(QObject*) {
    B_Sair->click();
}

void TCF_Preview7::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->exec(event->globalPos());
}

// Qt sends ShortcutOverride to the focused control before it tries shortcuts; a control that
// accepts it gets the key as ordinary input. The filter catches the event first and leaves it
// unaccepted, so Ctrl+Z in the page box triggers Zoom1.
bool TCF_Preview7::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // The two separators have no shortcut and are left out. A new menu entry with a shortcut
        // must be added here, or a control that claims its key will win.
        for (const QAction* action : {Imprime1, Irparapgina1, Zoom1, Sair1}) {
            // The match is exact, modifiers included: Ctrl+Shift+Z equals none of the shortcuts
            // and passes on to the control.
            if (action->shortcut() == pressed) {
                // Not claimed by the control: the window's shortcut runs.
                event->ignore();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace forms
