/*
 * Runs the window where the user picks a production line, slaughter date, situation and three
 * optional value lists, and turns them into a report. On view or print, each list's lines are
 * staged under a numeric key, leaving a flag and a caption text behind. filters() joins the flags
 * to the other choices, DataSets opens the main data set with them, and the report output shows or
 * prints it. The search buttons also stage a list's lines, then append the keys chosen in the
 * dialog. Since the loaders set the flags, they must run before filters() is read.
 */
#include "report/TF_RMapaRegistroPHV6.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "report/IntegerText.h"
#include "report/LegendStaging.h"
#include "report/PickerStatements.h"
#include "report/WindowControls.h"
#include "search/PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal7Report.h"
#include "session/DatabaseRoutines.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

namespace report {

namespace {

// Gives the session's own connection by reference, so the window borrows it and must not outlive
// the session. Without a session the throw ends the window's construction before any control is
// made.
db::Connection& moduleConnection() {
    if (!session::Global_Library)
        throw db::Error(QStringLiteral("A sessão do banco de dados não foi iniciada."));
    return session::Global_Library->DBXConnection;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, QRect geometry,
                  bool rightAligned) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    // The design's captions size themselves to their text; the fonts here run a little
    // wider, so a caption keeps its right edge (next to its control) and grows leftwards.
    const int width = std::max(geometry.width(), label->sizeHint().width());
    // QRect::right() is left + width - 1, hence the + 1. For a box at 54 with width 75 the right
    // edge is 129; a caption that needs 80 pixels starts at 49 instead of 54.
    label->setGeometry(geometry.right() + 1 - width, geometry.top(), width, geometry.height());
    return label;
}

// The status labels beside the lists: bold navy.
QLabel* makeStatusLabel(QWidget* parent, const QString& name, QRect geometry) {
    QLabel* label = makeLabel(parent, name, QStringLiteral("<Todas>"), geometry, false);
    label->setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    // The texts shown here carry angle brackets; with a fixed plain format Qt does not test them
    // for markup.
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(p);
    // "<Todas>" is wider than the design's 50 pixels at this font; the label grows to the
    // right as the original's auto-sized label does.
    label->setMinimumWidth(geometry.width());
    label->adjustSize();
    return label;
}

QPlainTextEdit* makeList(QWidget* parent, const QString& name, QRect geometry) {
    auto* list = new QPlainTextEdit(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One line of the box is one filter value, so a long value must not be broken on screen into
    // what looks like two.
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control; otherwise it would put a tab character into a value.
    list->setTabChangesFocus(true);
    return list;
}

ui::SpeedButton* makePicker(QWidget* parent, const QString& name, QRect geometry) {
    auto* button = new ui::SpeedButton(parent, name);
    button->setGeometry(geometry);
    button->setIcon(report::searchGlyph());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

// The memo's lines, as its Lines property lists them.
QStringList linesOf(const QPlainTextEdit* list) {
    QStringList lines;
    for (QTextBlock block = list->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    // A text ending in a line break has no line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Whitespace alone counts as blank. The loaders and the status labels share this test, so a box
// holding only spaces is no filter for either.
bool isBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

} // namespace

// DataSets and connection_ both take the session's connection. The lookup keeps working on a data
// set inside DataSets, so DataSets has to exist before the controls are wired up.
TF_RMapaRegistroPHV6::TF_RMapaRegistroPHV6(QWidget* parent)
    : forms::TCF_Print_Form7(parent), DataSets(moduleConnection()),
      connection_(moduleConnection()) {
    setObjectName(QStringLiteral("F_RMapaRegistroPHV6"));
    setWindowTitle(QStringLiteral("R10 - Registro de pH em Meias Carcaças"));
    setClientSize(560, 502);

    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Linha Produção"),
                       QRect(54, 87, 75, 13), true);
    DBLookupComboBoxLinha =
        new report::LookupComboBox(this, QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(133, 84, 353, 21);
    DBLookupComboBoxLinha->setListSource(&DataSets.cds_LinhaProducao,
                                         QStringLiteral("ID_LINHA_PRODUCAO"),
                                         QStringLiteral("DESCRICAO"));
    DBLookupComboBoxLinha->onCloseUp = [this] {
        DBLookupComboBoxLinhaCloseUp(DBLookupComboBoxLinha);
    };

    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("Data do Abate"),
                       QRect(60, 114, 69, 13), true);
    cxDateEditDataAbate = new report::DateEdit(this, QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setGeometry(133, 110, 140, 21);

    lblDestino = makeLabel(this, QStringLiteral("lblDestino"), QStringLiteral("Habilitação"),
                           QRect(76, 137, 53, 13), false);
    edtDestinos = makeList(this, QStringLiteral("edtDestinos"), QRect(133, 136, 81, 72));
    b_pesquisaDestino =
        makePicker(this, QStringLiteral("b_pesquisaDestino"), QRect(216, 136, 23, 22));
    lblDestinos = makeStatusLabel(this, QStringLiteral("lblDestinos"), QRect(241, 139, 50, 13));

    lblLote = makeLabel(this, QStringLiteral("lblLote"), QStringLiteral("Lote"),
                        QRect(108, 215, 21, 13), true);
    edtLote = makeList(this, QStringLiteral("edtLote"), QRect(133, 214, 81, 72));
    btnLote = makePicker(this, QStringLiteral("btnLote"), QRect(216, 214, 23, 23));
    txtLote = makeStatusLabel(this, QStringLiteral("txtLote"), QRect(241, 217, 50, 13));

    lblCamara = makeLabel(this, QStringLiteral("lblCamara"), QStringLiteral("Câmara"),
                          QRect(93, 292, 36, 13), true);
    edtCamara = makeList(this, QStringLiteral("edtCamara"), QRect(133, 292, 81, 72));
    btnCamara = makePicker(this, QStringLiteral("btnCamara"), QRect(216, 291, 23, 23));
    txtCamara = makeStatusLabel(this, QStringLiteral("txtCamara"), QRect(241, 294, 50, 13));

    rgSituacao = new report::RadioGroup(
        this, QStringLiteral("rgSituacao"), QStringLiteral("Situação"),
        {QStringLiteral("Conforme"), QStringLiteral("Não Conforme"), QStringLiteral("Todas")});
    rgSituacao->setGeometry(133, 372, 204, 81);
    {
        rgSituacao->setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11));
        QPalette p = rgSituacao->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        rgSituacao->setPalette(p);
    }

    // Each caption is its control's buddy: screen readers (and tests) know the control by
    // the caption beside it.
    Label1->setBuddy(DBLookupComboBoxLinha);
    Label2->setBuddy(cxDateEditDataAbate);
    lblDestino->setBuddy(edtDestinos);
    lblLote->setBuddy(edtLote);
    lblCamara->setBuddy(edtCamara);
    b_pesquisaDestino->setToolTip(QStringLiteral("Pesquisar habilitações (F3)"));
    btnLote->setToolTip(QStringLiteral("Pesquisar lotes (F3)"));
    btnCamara->setToolTip(QStringLiteral("Pesquisar câmaras (F3)"));
    lblDestinos->setAccessibleName(QStringLiteral("Habilitações escolhidas"));
    txtLote->setAccessibleName(QStringLiteral("Lotes escolhidos"));
    txtCamara->setAccessibleName(QStringLiteral("Câmaras escolhidas"));
    // Runs after the buddies are set, since the names come from the captions. The names matter
    // beyond screen readers: the loaders pass those of edtLote and edtCamara on as number list
    // captions, and an empty one would make the lines be staged as text.
    ui::nameControlsFromCaptions(this);

    // Tab order of the design: toolbar, line, date, destinations, lots, chambers, situation.
    setTabOrder(DBLookupComboBoxLinha, cxDateEditDataAbate);
    // The calls form a chain, each starting from the control the previous one placed. A new
    // control needs both of its neighbours' pairs changed, and the calls must stay in this order.
    setTabOrder(cxDateEditDataAbate, edtDestinos);
    setTabOrder(edtDestinos, edtLote);
    setTabOrder(edtLote, edtCamara);
    setTabOrder(edtCamara, rgSituacao);

    b_pesquisaDestino->setOnClick([this](QObject* s) { b_pesquisaDestinoClick(s); });
    btnLote->setOnClick([this](QObject* s) { btnLoteClick(s); });
    btnCamara->setOnClick([this](QObject* s) { btnCamaraClick(s); });
    // Leaving a list refreshes its status label. runPicker calls the same handlers itself, because
    // it changes the text without the focus leaving.
    ui::setExitHandler(edtDestinos, [this] { edtDestinosExit(edtDestinos); });
    ui::setExitHandler(edtLote, [this] { edtLoteExit(edtLote); });
    ui::setExitHandler(edtCamara, [this] { edtCamaraExit(edtCamara); });
    // F3 goes to the focused list and not to the window, so it is picked up in eventFilter.
    for (QPlainTextEdit* list : {edtDestinos, edtLote, edtCamara})
        list->installEventFilter(this);

    // Both toolbar buttons run the one handler; the base guards them.
    B_Imprime->setOnClick([this](QObject* s) { B_VisualizaClick(s); });
}

TF_RMapaRegistroPHV6::~TF_RMapaRegistroPHV6() {
    // The dialog's own destructor hides the controls after this window's members are gone:
    // nothing may reach them from a handler then.
    DBLookupComboBoxLinha->onCloseUp = nullptr;
    // These handlers capture this window. Another hook that a control can fire while it is being
    // hidden needs to be undone here too.
    for (QWidget* list : {edtDestinos, edtLote, edtCamara})
        ui::setExitHandler(list, nullptr);
    for (QPlainTextEdit* list : {edtDestinos, edtLote, edtCamara})
        list->removeEventFilter(this);
}

// A snapshot of the controls and flags. The three flags tell what the last load staged, not what
// the lists hold now: text typed after a load does not count until the loaders run again.
report::ReportFilters TF_RMapaRegistroPHV6::filters() const {
    report::ReportFilters f;
    f.idLinhaProducao = DBLookupComboBoxLinha->keyValue();
    f.dataAbate = cxDateEditDataAbate->date();
    f.situacao = rgSituacao->itemIndex();
    f.filtrarCamara = filtrarCamara != 0;
    f.filtrarProcedencia = filtrarProcedencia != 0;
    f.filtrarLote = filtrarLote != 0;
    return f;
}

QDate TF_RMapaRegistroPHV6::slaughterDate() const {
    return cxDateEditDataAbate->date();
}

// Takes ownership of the output and drops the former one. Passing null makes the next use fall
// back to the default output.
void TF_RMapaRegistroPHV6::setReportOutput(std::unique_ptr<report::ReportOutput> output) {
    output_ = std::move(output);
}

report::ReportOutput& TF_RMapaRegistroPHV6::reportOutput() {
    if (!output_)
        output_ = report::defaultReportOutput();
    return *output_;
}

void TF_RMapaRegistroPHV6::setVisible(bool visible) {
    // Only a change from hidden to shown sets the defaults; a repeated call on a visible window
    // keeps what the user has chosen.
    if (visible && !isVisible()) {
        // Shown by other means than the entry point: the defaults are set here, and a
        // failure is shown like any handler's.
        if (!showPrepared_)
            ui::runGuarded([this] { FormShow(this); });
        // The mark serves for one showing. When the window is hidden and shown again without
        // prepareShow, FormShow runs again.
        showPrepared_ = false;
    }
    forms::TCF_Print_Form7::setVisible(visible);
}

// Runs FormShow outside the guard, so a database error reaches the caller before the window
// appears. The mark is set only after success and keeps setVisible from doing the work twice.
void TF_RMapaRegistroPHV6::prepareShow() {
    FormShow(this);
    showPrepared_ = true;
}

// Resets date, line and situation but leaves the three lists alone. The order counts: the lines
// are opened before the lookup reloads them, and the first row is made current before its key is
// selected. With no lines the key is 0.
void TF_RMapaRegistroPHV6::FormShow(QObject*) {
    cxDateEditDataAbate->setDate(QDate::currentDate());
    DataSets.abrirLinhasProducao();
    DBLookupComboBoxLinha->reload();
    auto& linhas = DataSets.cds_LinhaProducao;
    double first = 0;
    if (!linhas.isEmpty()) {
        linhas.first();
        first = linhas.fieldByName(QStringLiteral("Id_Linha_Producao")).asFloat();
    }
    DBLookupComboBoxLinha->setKeyValue(first);
    // Index 2 is "Todas". The index goes unchanged into ReportFilters::situacao, so the order of
    // the radio captions must match the numbers listed there.
    rgSituacao->setItemIndex(2);
    // Comes last because it takes the company from the current row of cds_LinhaProducao.
    LerDataEmissao();
}

double TF_RMapaRegistroPHV6::codigoEmpresaDaLinha() const {
    const auto& linhas = DataSets.cds_LinhaProducao;
    if (!linhas.active() || linhas.isEmpty())
        return 0; // no current row: the field reads as null
    return linhas.fieldByName(QStringLiteral("codigo_empresa")).asFloat();
}

// Keeps the answer in ImprimiDataEmissao, so a change to the setting is seen only when the window
// is shown again or the lookup closes up. A company without a row in the table gives false, as
// does a value other than 1.
void TF_RMapaRegistroPHV6::LerDataEmissao() {
    db::Query query(&connection_);
    query.setSqlLines({QStringLiteral("select data_emissao_relatorio"),
                       QStringLiteral("  from zerim_pec.parametros"),
                       QStringLiteral("  where codigo_empresa = :codigo_empresa")});
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresaDaLinha());
    query.open();
    ImprimiDataEmissao =
        !query.isEmpty() &&
        query.fieldByName(QStringLiteral("DATA_EMISSAO_RELATORIO")).asFloat() == 1.0;
}

void TF_RMapaRegistroPHV6::DBLookupComboBoxLinhaCloseUp(QObject*) {
    // Another line may belong to another company, so the company's setting is read again.
    LerDataEmissao();
}

namespace {

// Steps shared by the three list loaders and the pickers.
// The value a list line stages: its text, or for a number list the line as an integer.
db::Value stagedValue(const QString& line, const QString& integerListCaption, int lineNumber) {
    // The caption doubles as the switch: empty means a text list, and otherwise it names the list
    // to the integer conversion.
    if (integerListCaption.isEmpty())
        return db::Value::fromString(line);
    return db::Value::fromInt32(report::StrToIntFromList(line, integerListCaption, lineNumber));
}

// A list's non-blank lines staged under a key, all in one round trip. A number list's line
// that is no integer stops the load where it stands: the lines before it are staged, then
// its error reaches the caller, as when each line was a statement of its own.
class ListStaging {
public:
    ListStaging(const QStringList& lines, const QString& integerListCaption) {
        try {
            for (int i = 0; i < lines.size(); ++i) {
                if (isBlank(lines[i]))
                    continue;
                // The number passed on counts from 1 and includes blank lines, so it is the line's
                // place in the box.
                values_.push_back(stagedValue(lines[i], integerListCaption, i + 1));
                staged_ << lines[i];
            }
        } catch (...) {
            // Held back rather than thrown, so that stage() can first send the lines before the
            // bad one.
            stop_ = std::current_exception();
        }
    }
    // Sends the rows; `onStaged` then hears of each staged line in order, before the
    // stopping line's error, if any, is thrown.
    void stage(int chave, const std::function<void(const QString&)>& onStaged = {}) const {
        session::GravarClausulasIn(chave, values_);
        // Called only once the rows have been sent: if sending throws, the caller's flag and text
        // do not claim lines that were not staged.
        if (onStaged)
            for (const QString& line : staged_)
                onStaged(line);
        if (stop_)
            std::rethrow_exception(stop_);
    }

private:
    std::vector<db::Value> values_;
    QStringList staged_;
    std::exception_ptr stop_;
};

// Clears the key, flag and text first, so nothing of an earlier run is left over. Lines "12" and
// "15" give flag 1 and the text "12, 15"; a blank list gives flag 0 and "<Todas>". If a bad line
// follows "12", flag and text already stand at 1 and "12" when the error leaves here. Repeated
// lines are staged as often as they occur.
void carregarFiltro(QPlainTextEdit* list, int chave, const QString& integerListCaption,
                    std::int16_t& flag, QString& texto) {
    session::LimparClausulaIn(chave);
    flag = 0;
    texto.clear();
    ListStaging(linesOf(list), integerListCaption).stage(chave, [&](const QString& line) {
        flag = 1;
        texto = isBlank(texto) ? line : texto + QStringLiteral(", ") + line;
    });
    if (isBlank(texto))
        texto = QStringLiteral("<Todas>");
}

} // namespace

void TF_RMapaRegistroPHV6::CarregarFiltroCamara() {
    // The accessible name is not empty for a number list, so each line has to be an integer.
    carregarFiltro(edtCamara, 2, edtCamara->accessibleName(), filtrarCamara, listaCamaraFiltro);
}

void TF_RMapaRegistroPHV6::CarregarFiltroLote() {
    carregarFiltro(edtLote, 4, edtLote->accessibleName(), filtrarLote, listaLoteFiltro);
}

void TF_RMapaRegistroPHV6::CarregarFiltroProcedencia() {
    // The empty caption makes this a text list: lines are staged as typed, and no line can stop
    // the load through a failed conversion.
    carregarFiltro(edtDestinos, 3, QString(), filtrarProcedencia, listaProcedenciaFiltro);
}

// Stages what the box already holds before the search opens, so a line that is no integer in a
// number list raises its error and the dialog does not appear. On cancel the box stays as it was,
// but the staged lines remain until the key is cleared again.
void TF_RMapaRegistroPHV6::runPicker(QPlainTextEdit* list, int chave, bool asInteger,
                                     const QString& titulo, const QString& sql,
                                     const std::function<void()>& exitHandler) {
    session::LimparClausulaIn(chave);
    const QString integerListCaption = asInteger ? list->accessibleName() : QString();
    ListStaging(linesOf(list), integerListCaption).stage(chave);

    auto& dialog = search::searchDialog();
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.Titulo = titulo;
    const std::optional<QStringList> chosen = dialog.Open();
    if (!chosen)
        return;

    // Chosen keys are added below the existing lines without a check for duplicates. After a text
    // ending in a line break, as in "12" and an empty line, the new key leaves that blank line in
    // between, which the loaders skip.
    for (const QString& key : *chosen) {
        if (list->document()->isEmpty())
            list->setPlainText(key);
        else
            list->appendPlainText(key);
    }
    // The focus goes back to the list, so its exit handler will not run for the new lines yet; the
    // direct call brings the status label up to date.
    list->setFocus(Qt::OtherFocusReason);
    exitHandler();
}

void TF_RMapaRegistroPHV6::b_pesquisaDestinoClick(QObject*) {
    runPicker(edtDestinos, 3, false, QStringLiteral("Habilitações"), report::destinoPickerSql(),
              [this] { edtDestinosExit(edtDestinos); });
}

// The lot search depends on the slaughter date, so without one the user is warned and nothing is
// staged. The date enters the statement as the text shown in the box, while the company number
// drops its fraction in the cast to qint64.
void TF_RMapaRegistroPHV6::btnLoteClick(QObject*) {
    // Day zero of the platform's date scale; an empty box has no date at all.
    const QDate data = cxDateEditDataAbate->date();
    if (!data.isValid() || data <= QDate(1899, 12, 30)) {
        ui::showWarning(
            QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. "));
        return;
    }
    runPicker(edtLote, 4, true, QStringLiteral("Lotes"),
              report::lotePickerSql(static_cast<qint64>(codigoEmpresaDaLinha()),
                                    cxDateEditDataAbate->dateText()),
              [this] { edtLoteExit(edtLote); });
}

void TF_RMapaRegistroPHV6::btnCamaraClick(QObject*) {
    runPicker(edtCamara, 1, true, QStringLiteral("Câmaras"),
              report::camaraPickerSql(static_cast<qint64>(codigoEmpresaDaLinha()),
                                      cxDateEditDataAbate->date()),
              [this] { edtCamaraExit(edtCamara); });
}

// The label speaks only for an empty list; once the list holds a value it goes blank. adjustSize
// then fits it to the new text, which differs in width.
void TF_RMapaRegistroPHV6::listExit(QPlainTextEdit* list, QLabel* label, const QString& emptyText) {
    label->setText(isBlank(list->toPlainText()) ? emptyText : QString());
    label->adjustSize();
}

void TF_RMapaRegistroPHV6::edtDestinosExit(QObject*) {
    listExit(edtDestinos, lblDestinos, QStringLiteral("<Todas>"));
}

void TF_RMapaRegistroPHV6::edtLoteExit(QObject*) {
    listExit(edtLote, txtLote, QStringLiteral("<Todos>"));
}

void TF_RMapaRegistroPHV6::edtCamaraExit(QObject*) {
    listExit(edtCamara, txtCamara, QStringLiteral("<Todas>"));
}

void TF_RMapaRegistroPHV6::edtDestinosKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3)
        b_pesquisaDestino->click();
}

void TF_RMapaRegistroPHV6::edtLoteKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3)
        btnLoteClick(Sender);
}

void TF_RMapaRegistroPHV6::edtCamaraKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3)
        btnCamara->click();
}

// Takes F3 from the three lists and passes everything else to the base class. The key handlers get
// a local copy of the key code, so changing it there would have no effect on the event.
bool TF_RMapaRegistroPHV6::eventFilter(QObject* watched, QEvent* event) {
    const bool list = watched == edtDestinos || watched == edtLote || watched == edtCamara;
    if (event->type() == QEvent::KeyPress && list) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3) {
            int code = key->key();
            const Qt::KeyboardModifiers shift = key->modifiers();
            // Qt does not support exceptions passing through its event delivery, so errors from
            // the search are dealt with inside the guard.
            ui::runGuarded([&] {
                if (watched == edtDestinos)
                    edtDestinosKeyDown(watched, code, shift);
                else if (watched == edtLote)
                    edtLoteKeyDown(watched, code, shift);
                else
                    edtCamaraKeyDown(watched, code, shift);
            });
            return true; // the memo has no use for F3
        }
    }
    return forms::TCF_Print_Form7::eventFilter(watched, event);
}

// Serves both buttons and tells them apart by Sender only after the shared work. An error in a
// loader leaves at once: the main data set is not reopened and no output runs.
void TF_RMapaRegistroPHV6::B_VisualizaClick(QObject* Sender) {
    {
        // The openings of a big day take a moment; the preview shows its own progress.
        const ui::BusyCursor busy;
        // All three loaders come before filters(), which reads the flags they set; called earlier,
        // it would pass on the flags of the previous run.
        CarregarFiltroCamara();
        CarregarFiltroLote();
        CarregarFiltroProcedencia();
        DataSets.abrirRelatorio(filters());
    }
    // By now the block above has ended and the busy cursor with it, so the preview and print
    // dialogs open with the normal one.
    if (Sender == B_Visualiza)
        reportOutput().preview(*this);
    else if (Sender == B_Imprime)
        reportOutput().print(*this);
}

void TF_RMapaRegistroPHV6::PrepararLegendas() {
    // The namespace is needed here: inside the member the bare name would find the member itself,
    // which takes no arguments.
    report::PrepararLegendas(connection_, DataSets, filters());
}

void TF_RMapaRegistroPHV6::InserirClausulaIn(int chave, const QString& habilitacao, double qtde) {
    // Qualified for the same reason; the free function takes the connection as an extra first
    // argument.
    report::InserirClausulaIn(connection_, chave, habilitacao, qtde);
}

} // namespace report
