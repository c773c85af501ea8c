// The search dialog. Some 750 lines: building the window, rewriting the statement, Open and
// the handlers share the dialog's state and follow one another in the order a search runs.

#include "search/TF_PesquisaGlobal7Report.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/SessionLoss.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace search {

namespace {

const QColor Navy(0, 0, 128);
const QColor SelectedRowBackground(10, 36, 106);

// Keeps the database-wait cursor up while a statement runs, whatever way the scope ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool isEnterKey(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QToolButton* toolbarButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    // Navy captions; a disabled button keeps the style's greyed caption.
    QPalette p = b->palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, Navy);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, Navy);
    b->setPalette(p);
    b->setMinimumSize(60, 28);
    return b;
}

// Pictures of the selection bar: a ticked box, an empty box, and a box half ticked.
QIcon selectionPicture(int kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2.5, 2.5, 11, 11);
    p.setPen(QPen(Navy, 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    QPen tick(QColor(0, 128, 0), 2);
    tick.setCapStyle(Qt::RoundCap);
    p.setPen(tick);
    if (kind == 0) {
        p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(11.5, 4.5)}));
    } else if (kind == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(Navy);
        p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(13, 3), QPointF(13, 13)}));
    }
    return QIcon(pixmap);
}

// The selection bar's buttons take no focus; their shortcuts reach them from anywhere in
// the dialog (the tooltip names the key, the accessible name the action).
QToolButton* selectionButton(QWidget* parent, const QString& name, const QString& hint, int picture,
                             const QKeySequence& shortcut) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(QStringLiteral("%1 (%2)").arg(hint, shortcut.toString(QKeySequence::NativeText)));
    b->setAccessibleName(hint);
    // The key is a window action's (see buildWindow): a button's own shortcut clicks it
    // only after its press animation, too late for a key that follows at once.
    b->setProperty("r10Shortcut", shortcut);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(selectionPicture(picture));
    b->setFixedSize(23, 22);
    return b;
}

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    // The client data set reads its rows through the query (the original's dspMain).
    cdsMain.setProvider(&query);
    buildWindow();
    FormCreate();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

QString TF_PesquisaGlobal7Report::columnName(int position) {
    if (position == SearchGridModel::CheckColumn)
        return QStringLiteral("grdColunSelecionado");
    if (position == SearchGridModel::FlagColumn)
        return QStringLiteral("grdAtivo");
    return QStringLiteral("cxGrid1DBTableView1Column%1").arg(position + 1);
}

void TF_PesquisaGlobal7Report::buildWindow() {
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    resize(526, 380);
    move(209, 128);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Toolbar: white, with a line along its bottom edge.
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(37);
    ToolBar1->setAutoFillBackground(true);
    {
        QPalette p = ToolBar1->palette();
        p.setColor(QPalette::Window, Qt::white);
        ToolBar1->setPalette(p);
    }
    auto* toolbarColumn = new QVBoxLayout(ToolBar1);
    toolbarColumn->setContentsMargins(0, 0, 0, 0);
    toolbarColumn->setSpacing(0);
    auto* toolbarRow = new QHBoxLayout;
    toolbarRow->setContentsMargins(2, 2, 2, 2);
    toolbarRow->setSpacing(0);
    B_OK = toolbarButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = toolbarButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(QStringLiteral("ToolButton1"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(8);
    B_Localiza =
        toolbarButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setEnabled(false);
    toolbarRow->addWidget(B_OK);
    toolbarRow->addWidget(B_Cancela);
    toolbarRow->addWidget(divider);
    toolbarRow->addWidget(B_Localiza);
    toolbarRow->addStretch();
    toolbarColumn->addLayout(toolbarRow);
    auto* bottomLine = new QFrame(ToolBar1);
    bottomLine->setFrameShape(QFrame::HLine);
    bottomLine->setFrameShadow(QFrame::Sunken);
    toolbarColumn->addWidget(bottomLine);
    root->addWidget(ToolBar1);

    // Search row: field, operator, word and case choice, with the flag panel below.
    pnlPesquisa = new QWidget(this);
    pnlPesquisa->setObjectName(QStringLiteral("pnlPesquisa"));
    pnlPesquisa->setFixedHeight(57);
    auto* searchRow = new QHBoxLayout(pnlPesquisa);
    searchRow->setContentsMargins(4, 4, 4, 2);
    searchRow->setSpacing(4);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->setSpacing(2);
    auto* inputs = new QHBoxLayout;
    inputs->setSpacing(3);
    ComboBox1 = new QComboBox(pnlPesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(pnlPesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    ComboBox2->addItems(operatorItems());
    Word_Search = new QLineEdit(pnlPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(196);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    Word_Search->installEventFilter(this);
    inputs->addWidget(ComboBox1);
    inputs->addWidget(ComboBox2);
    inputs->addWidget(Word_Search);
    leftColumn->addLayout(inputs);
    pnlAtivo = new QFrame(pnlPesquisa);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* flags = new QHBoxLayout(pnlAtivo);
    flags->setContentsMargins(0, 0, 0, 0);
    flags->setSpacing(12);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    flags->addWidget(chkAtivos);
    flags->addWidget(chkInativos);
    flags->addStretch();
    leftColumn->addWidget(pnlAtivo);
    leftColumn->addStretch();
    searchRow->addLayout(leftColumn);
    auto* cases = new QVBoxLayout;
    cases->setSpacing(0);
    const QFont caseFont = ui::pixelFont(QStringLiteral("Tahoma"), 9, true);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), pnlPesquisa);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), pnlPesquisa);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), pnlPesquisa);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    for (auto* radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        radio->setFont(caseFont);
        cases->addWidget(radio);
    }
    RadioMaiuscula->setChecked(true);
    searchRow->addLayout(cases);
    searchRow->addStretch();
    root->addWidget(pnlPesquisa);

    // Grid.
    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridBox = new QVBoxLayout(cxGrid1);
    gridBox->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new QTableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    DataSource1 = new SearchGridModel(cdsMain, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    sortProxy = new SearchSortProxy(this);
    sortProxy->setSourceModel(DataSource1);
    cxGrid1DBTableView1->setModel(sortProxy);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSortingEnabled(true);
    cxGrid1DBTableView1->sortByColumn(-1, Qt::AscendingOrder);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(19);
    cxGrid1DBTableView1->horizontalHeader()->setHighlightSections(false);
    cxGrid1DBTableView1->setColumnHidden(SearchGridModel::FlagColumn, true);
    cxGrid1DBTableView1->setItemDelegate(new SearchCellDelegate(
        [this](const QModelIndex& index, bool selected) {
            return cxGrid1DBTableView1CustomDrawCell(sortProxy->mapToSource(index).row(), selected);
        },
        cxGrid1DBTableView1));
    gridBox->addWidget(cxGrid1DBTableView1);
    root->addWidget(cxGrid1, 1);

    // Selection bar.
    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    auto* bar = new QHBoxLayout(pnlMultiplasSelecao);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(1);
    b_SelecionarTodos =
        selectionButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                        QStringLiteral("Selecionar Todos"), 0, QKeySequence(Qt::CTRL | Qt::Key_T));
    b_DesmarcarTodos =
        selectionButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                        QStringLiteral("Desmarcar Todos"), 1, QKeySequence(Qt::CTRL | Qt::Key_N));
    b_InverterSelecao =
        selectionButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                        QStringLiteral("Inverter Seleção"), 2, QKeySequence(Qt::CTRL | Qt::Key_I));
    bar->addWidget(b_SelecionarTodos);
    bar->addWidget(b_DesmarcarTodos);
    bar->addWidget(b_InverterSelecao);
    bar->addStretch();
    root->addWidget(pnlMultiplasSelecao);

    // Menus. The window's menu carries the window-wide shortcuts; the search box's own menu
    // shows Enter for Localizar, which the search box takes before the window sees it.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    for (auto* action : {Pesquisar1, OK1, Cancela1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    PopupMenu2 = new QMenu(Word_Search);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    Localizar1->setShortcutContext(Qt::WidgetShortcut);

    // Keyboard order: the word, the rows it found, then the ways to search.
    setTabOrder(Word_Search, cxGrid1DBTableView1);
    setTabOrder(cxGrid1DBTableView1, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, RadioMinuscula);
    setTabOrder(RadioMinuscula, RadioIdentico);
    setTabOrder(RadioIdentico, chkAtivos);
    setTabOrder(chkAtivos, chkInativos);
    // Tab leaves the grid for the next control instead of walking its cells.
    cxGrid1DBTableView1->setTabKeyNavigation(false);
    cxGrid1DBTableView1->installEventFilter(this);
    ComboBox1->setAccessibleName(QStringLiteral("Campo pesquisado"));
    ComboBox2->setAccessibleName(QStringLiteral("Operador"));
    Word_Search->setAccessibleName(QStringLiteral("Texto pesquisado"));
    cxGrid1DBTableView1->setAccessibleName(QStringLiteral("Resultado da pesquisa"));
    ui::nameControlsFromCaptions(this);

    // Wiring: every handler runs inside the guard.
    connect(B_OK, &QToolButton::clicked, this, ui::guarded([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, ui::guarded([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, ui::guarded([this] { B_LocalizaClick(); }));
    connect(OK1, &QAction::triggered, this, ui::guarded([this] { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, ui::guarded([this] { Cancela1Click(); }));
    connect(Pesquisar1, &QAction::triggered, this, ui::guarded([this] { Pesquisar1Click(); }));
    connect(Localizar1, &QAction::triggered, this, ui::guarded([this] { Localizar1Click(); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            ui::guarded([this] { Word_SearchChange(); }));
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });
    // A change of the box, by the user or by the window, runs its handler.
    connect(chkAtivos, &QCheckBox::toggled, this, ui::guarded([this] { chkAtivosClick(); }));
    connect(chkInativos, &QCheckBox::toggled, this, ui::guarded([this] { chkInativosClick(); }));
    connect(cxGrid1DBTableView1, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A click anywhere in a tick cell toggles the tick; the second click of a double
        // click does not count as a click.
        if (index.column() != SearchGridModel::CheckColumn)
            return;
        const int row = sortProxy->mapToSource(index).row();
        DataSource1->setTick(row, !DataSource1->isTicked(row));
    });
    connect(cxGrid1DBTableView1, &QTableView::doubleClicked, this,
            ui::guarded([this] { cxGrid1DBTableView1DblClick(); }));
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The grid's focused row is the data set's current row.
                if (!current.isValid())
                    return;
                cdsMain.setRecNo(sortProxy->mapToSource(current).row() + 1);
            });
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            ui::guarded([this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            ui::guarded([this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            ui::guarded([this] { b_InverterSelecaoClick(); }));
    for (QToolButton* button : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) {
        auto* key = new QAction(button->accessibleName(), this);
        key->setShortcut(button->property("r10Shortcut").value<QKeySequence>());
        key->setShortcutContext(Qt::WindowShortcut);
        addAction(key);
        // Only while the selection bar shows (multiple selection).
        connect(key, &QAction::triggered, button, [button] {
            if (button->isVisible())
                button->click();
        });
    }
}

// ---- parameter record -----------------------------------------------------------------

void TF_PesquisaGlobal7Report::LimparParametros() {
    parametrosPesquisa.utilizaMultiplasSelecao = false;
    parametrosPesquisa.nomeCampoAtivo.clear();
    parametrosPesquisa.ResultField = 1;
    parametrosPesquisa.DefaultField = 2;
    parametrosPesquisa.DefaultOperator = 3;
    parametrosPesquisa.Style = pgStyle::pgWordSearch;
    parametrosPesquisa.Sql.clear();
    parametrosPesquisa.Titulo.clear();
}

QString TF_PesquisaGlobal7Report::Predicado(const QString& operador, const QString& valor) {
    return predicado(operador, valor);
}

CaseChoice TF_PesquisaGlobal7Report::caseChoice() const {
    if (RadioMinuscula->isChecked())
        return CaseChoice::Minusculas;
    if (RadioIdentico->isChecked())
        return CaseChoice::Identico;
    return CaseChoice::Maiusculas;
}

bool TF_PesquisaGlobal7Report::flagPanelShown() const {
    return !pnlAtivo->isHidden();
}

int TF_PesquisaGlobal7Report::dataSetRowAt(int displayRow) const {
    return sortProxy->mapToSource(sortProxy->index(displayRow, 0)).row();
}

// ---- statement ------------------------------------------------------------------------

void TF_PesquisaGlobal7Report::PrepararConsulta() {
    cdsMain.close();
    gridReloaded();
    query.setSqlLines(wrappedStatement(parametrosPesquisa.Sql));
    cdsMain.open();
    gridReloaded();
}

void TF_PesquisaGlobal7Report::gridReloaded() {
    DataSource1->reload();
    focusCurrentRow();
}

void TF_PesquisaGlobal7Report::focusCurrentRow() {
    if (cdsMain.isEmpty())
        return;
    const QModelIndex source = DataSource1->index(cdsMain.recNo() - 1, 1);
    const QModelIndex shown = sortProxy->mapFromSource(source);
    cxGrid1DBTableView1->selectionModel()->setCurrentIndex(
        shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TF_PesquisaGlobal7Report::setAutoColumnWidth(bool on) {
    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    header->setMinimumSectionSize(20);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(SearchGridModel::CheckColumn, QHeaderView::Fixed);
    cxGrid1DBTableView1->setColumnWidth(SearchGridModel::CheckColumn, 41);
    if (on) {
        for (int c = 1; c < SearchGridModel::FlagColumn; ++c)
            header->setSectionResizeMode(c, QHeaderView::Stretch);
    } else {
        for (int c = 1; c < SearchGridModel::FlagColumn; ++c)
            cxGrid1DBTableView1->resizeColumnToContents(c);
        if (cxGrid1DBTableView1->columnWidth(1) < 50)
            cxGrid1DBTableView1->setColumnWidth(1, 50);
    }
}

// ---- Open -----------------------------------------------------------------------------

std::optional<QStringList> TF_PesquisaGlobal7Report::Open() {
    std::optional<QStringList> result;
    std::exception_ptr lost;
    QString titulo;
    try {
        auto& p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        titulo = p.Titulo;
        // The boxes hold the last call's word: another picker starts from its own.
        if (titulo != lastTitulo_)
            restoreSearchState(titulo);
        setWindowTitle(titulo.isEmpty() ? QStringLiteral("Pesquisa ")
                                        : QStringLiteral("Pesquisa - ") + titulo);

        // Selection bar and tick column only for multiple selection.
        pnlMultiplasSelecao->setVisible(multi);
        cxGrid1DBTableView1->setColumnHidden(SearchGridModel::CheckColumn, !multi);

        // A statement that mentions ATIVO anywhere gets the active/inactive filter.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");

        // Flag panel and the hidden flag column. Columns are bound afresh for each call.
        for (int c = 0; c < SearchGridModel::ColumnCount; ++c)
            DataSource1->bindColumn(c, {});
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        if (flagPanelShown())
            DataSource1->bindColumn(SearchGridModel::FlagColumn, p.nomeCampoAtivo);

        // The caller's statement, unfiltered, on the module's connection.
        if (!connection_) {
            if (!session::Global_Library)
                throw db::Error(QStringLiteral("O módulo não tem sessão de banco de dados."));
            query.setConnection(&session::Global_Library->DBXConnection);
        } else {
            query.setConnection(connection_);
        }
        cxGrid1DBTableView1->sortByColumn(-1, Qt::AscendingOrder);
        PrepararConsulta();

        // Searching is offered.
        B_Localiza->setVisible(true);
        pnlPesquisa->setVisible(true);
        Pesquisar1->setEnabled(true);

        // Searchable fields and the grid's bindings.
        ComboBox1->clear();
        QStringList names;
        for (const auto& def : cdsMain.fieldDefs())
            names << def.name;
        ComboBox1->addItems(names);
        int flagPosition = -1;
        for (int i = 0; i < names.size(); ++i) {
            const QString upper = names.at(i).toUpper();
            if (!p.nomeCampoAtivo.isEmpty() && upper == p.nomeCampoAtivo)
                flagPosition = i;
            const int column = multi ? i : i + 1;
            if (column >= SearchGridModel::ColumnCount)
                throw db::Error(QStringLiteral("A pesquisa tem mais colunas do que a grade."));
            DataSource1->bindColumn(column, names.at(i));
        }

        // The flag is filtered by its boxes, not searched.
        if (flagPosition >= 0)
            ComboBox1->removeItem(flagPosition);

        // Display columns without a field are hidden (a trailing flag column too).
        const int count = ComboBox1->count();
        const int firstHidden = multi ? count : count + 1;
        for (int c = 1; c < SearchGridModel::FlagColumn; ++c)
            cxGrid1DBTableView1->setColumnHidden(c, c >= firstHidden);

        // The tick column has no caption; the grid shows the rows.
        if (multi)
            DataSource1->setCheckColumnCaption(QString());
        DataSource1->reload();
        focusCurrentRow();

        // Few columns share the width; more are sized to their content.
        setAutoColumnWidth(count <= 3);

        // The tick column is not searchable either; without ticks, a column named SEL is an
        // ordinary field.
        for (int i = 0; multi && i < ComboBox1->count(); ++i) {
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("SEL")) {
                ComboBox1->removeItem(i);
                break;
            }
        }

        // Preselection; a position outside the lists falls back to the first field and
        // to "Contendo", so the first search never names an empty field.
        const int field = p.DefaultField - 1;
        ComboBox1->setCurrentIndex(field >= 0 && field < ComboBox1->count() ? field : 0);
        const int op = p.DefaultOperator - 1;
        ComboBox2->setCurrentIndex(op >= 0 && op < ComboBox2->count() ? op : 2);

        // The dialog runs modal, centred over whoever opened it.
        centreOverCaller();
        const bool accepted = exec() == QDialog::Accepted;

        // Accepted, it hands back the chosen keys; a failure while the list is being filled
        // leaves the list as it stands.
        if (accepted) {
            result.emplace();
            collectResult(*result);
        }
    } catch (const db::SessionLost&) {
        // A list read from a lost session is not the list: the picker's action ends with
        // the server's message instead of offering what it holds.
        lost = std::current_exception();
        result.reset();
    } catch (...) {
        // Open never fails otherwise: the caller gets what was collected (no list unless the
        // failure came while the list was being filled) and no message.
    }
    keepSearchState(titulo);
    lastTitulo_ = titulo;
    LimparParametros();
    // Whatever the outcome, the rows are let go.
    cdsMain.close();
    gridReloaded();
    if (lost)
        std::rethrow_exception(lost);
    return result;
}

void TF_PesquisaGlobal7Report::restoreSearchState(const QString& titulo) {
    const auto it = searchStates_.find(titulo);
    const SearchState state = it == searchStates_.end() ? SearchState{} : it->second;
    Word_Search->setText(state.word);
    setCaseChoice(state.choice);
}

void TF_PesquisaGlobal7Report::keepSearchState(const QString& titulo) {
    searchStates_[titulo] = SearchState{Word_Search->text(), caseChoice()};
}

void TF_PesquisaGlobal7Report::setCaseChoice(CaseChoice choice) {
    QRadioButton* radio = choice == CaseChoice::Minusculas ? RadioMinuscula
                          : choice == CaseChoice::Identico ? RadioIdentico
                                                           : RadioMaiuscula;
    radio->setChecked(true);
}

void TF_PesquisaGlobal7Report::centreOverCaller() {
    QWidget* caller = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (!caller || caller == this || !caller->isVisible())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(caller->frameGeometry().center());
    move(frame.topLeft());
}

bool TF_PesquisaGlobal7Report::toggleCurrentTick() {
    if (!parametrosPesquisa.utilizaMultiplasSelecao || cdsMain.isEmpty())
        return false;
    const int row = cdsMain.recNo() - 1;
    DataSource1->setTick(row, !DataSource1->isTicked(row));
    return true;
}

void TF_PesquisaGlobal7Report::collectResult(QStringList& keys) const {
    // A search the server refused leaves no rows: accepting that shows nothing was chosen.
    if (!cdsMain.active())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        const int key = ResultField + 1;
        if (key >= cdsMain.fieldCount())
            throw db::Error(QStringLiteral("A pesquisa não tem a coluna da chave."));
        if (cdsMain.recordCount() == 1) {
            keys << cdsMain.valueAt(0, key).toString();
        } else {
            for (int row = 0; row < cdsMain.recordCount(); ++row)
                if (DataSource1->isTicked(row))
                    keys << cdsMain.valueAt(row, key).toString();
        }
    } else {
        const int key = ResultField;
        if (key >= cdsMain.fieldCount())
            throw db::Error(QStringLiteral("A pesquisa não tem a coluna da chave."));
        if (!cdsMain.isEmpty())
            keys << cdsMain.currentValue(key).toString();
    }
}

// ---- handlers -------------------------------------------------------------------------

void TF_PesquisaGlobal7Report::FormCreate() {
    LimparParametros();
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(); });
}

void TF_PesquisaGlobal7Report::FormShow() {
    // Nothing chosen while the window is being shown can close it: the modal wait has not
    // started yet.
    showing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{showing_};

    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    Word_Search->setFocus();
    Word_Search->selectAll();
    B_LocalizaClick();
}

bool TF_PesquisaGlobal7Report::FormCloseQuery() {
    if (result() != QDialog::Accepted)
        LimparParametros();
    return true;
}

void TF_PesquisaGlobal7Report::done(int r) {
    setResult(r);
    FormCloseQuery();
    QDialog::done(r);
}

void TF_PesquisaGlobal7Report::B_OKClick() {
    if (showing_)
        return;
    accept();
}

void TF_PesquisaGlobal7Report::B_CancelaClick() {
    if (showing_)
        return;
    reject();
}

void TF_PesquisaGlobal7Report::OK1Click() {
    B_OKClick();
}
void TF_PesquisaGlobal7Report::Cancela1Click() {
    B_CancelaClick();
}
void TF_PesquisaGlobal7Report::Pesquisar1Click() {
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::Localizar1Click() {
    B_LocalizaClick();
    cxGrid1DBTableView1->setFocus();
}

void TF_PesquisaGlobal7Report::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7Report::chkAtivosClick() {
    vAtualizandoCheck = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{vAtualizandoCheck};
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::chkInativosClick() {
    chkAtivosClick();
}

void TF_PesquisaGlobal7Report::B_LocalizaClick() {
    // With the flag panel shown, at least one situation must be ticked.
    if (flagPanelShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::showInformation(
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // The caller's statement again, unfiltered.
    PrepararConsulta();
    const WaitCursor wait;

    // The WHERE line between the markers.
    const CaseChoice choice = caseChoice();
    QStringList lines = query.sql();
    replaceWhereClause(
        lines, QStringLiteral("WHERE ") + columnExpression(choice, ComboBox1->currentText()) +
                   QLatin1Char(' ') +
                   Predicado(ComboBox2->currentText(), searchWord(choice, Word_Search->text())));
    // The ticked situations as a condition of their own.
    if (flagPanelShown())
        lines << flagConditionLine(parametrosPesquisa.nomeCampoAtivo, chkAtivos->isChecked(),
                                   chkInativos->isChecked());

    // The rows of the new statement.
    cdsMain.close();
    query.setSqlLines(lines);
    try {
        cdsMain.open();
    } catch (...) {
        gridReloaded();
        throw;
    }
    gridReloaded();

    // Several rows end the action that searched; exactly one is taken at once.
    if (cdsMain.isEmpty() || vAtualizandoCheck)
        return;
    cdsMain.first();
    focusCurrentRow();
    if (cdsMain.recordCount() >= 2)
        throw ui::Abort();
    B_OK->click();
}

CellColours TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(int dataSetRow,
                                                                        bool selected) const {
    if (selected)
        return {Qt::white, SelectedRowBackground};
    if (DataSource1->displayText(dataSetRow, SearchGridModel::FlagColumn) == QLatin1String("1"))
        return {Qt::black, {}};
    return {flagPanelShown() ? QColor(255, 0, 0) : QColor(Qt::black), {}};
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick() {
    if (cdsMain.isEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        DataSource1->setTick(cdsMain.recNo() - 1, true);
    B_OK->click();
}

void TF_PesquisaGlobal7Report::bulkSelection(int mode) {
    if (cdsMain.isEmpty())
        return;
    const int remembered = cdsMain.recNo();
    // Row by row in the order the grid shows them.
    for (int shown = 0; shown < sortProxy->rowCount(); ++shown) {
        const int row = dataSetRowAt(shown);
        const bool tick = mode == 0 ? true : mode == 1 ? false : DataSource1->tickValue(row) == 0.0;
        DataSource1->setTick(row, tick);
    }
    cdsMain.setRecNo(remembered);
    focusCurrentRow();
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick() {
    bulkSelection(0);
}
void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick() {
    bulkSelection(1);
}
void TF_PesquisaGlobal7Report::b_InverterSelecaoClick() {
    bulkSelection(2);
}

// ---- keys and menus -------------------------------------------------------------------

void TF_PesquisaGlobal7Report::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cxGrid1DBTableView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier)
            return toggleCurrentTick();
    }
    // The search box's own menu has Enter for Localizar, and the focused control's menu
    // comes before the window's: take Enter from the window's shortcut and search.
    if (watched == Word_Search) {
        if (event->type() == QEvent::ShortcutOverride &&
            isEnterKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event))) {
            Localizar1->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace search
