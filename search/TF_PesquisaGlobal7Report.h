#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "search/Composicao.h"
#include "search/SearchGridModel.h"
#include "search/TParametrosPesquisa.h"

#include <QDialog>
#include <QStringList>
#include <map>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace db {
class Connection;
}

namespace search {

// The multi-selection search dialog: runs a caller's SELECT, lets the user narrow it by a
// word and by the active/inactive flag, tick rows, and hands back the keys of the chosen
// rows. One instance serves the whole module (see PesquisaGlobal.h).
class TF_PesquisaGlobal7Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    // Filled by the caller immediately before each Open; back at its defaults afterwards.
    TParametrosPesquisa parametrosPesquisa;
    // Key column: position ResultField + 1 in multi-selection mode, ResultField otherwise.
    int ResultField = 0;

    // Shows the dialog modally. No list: cancelled, or the statement could not be opened.
    // A list (possibly empty): accepted, with the keys of the chosen rows in data-set order.
    // Never throws.
    std::optional<QStringList> Open();

    // Comparison part of the search's WHERE line for an operator item and the typed word.
    static QString Predicado(const QString& operador, const QString& valor);
    void LimparParametros();

    // The connection the dialog's query runs on. Unset (null), Open takes the module's one
    // connection, session::Global_Library->DBXConnection.
    void setConnection(db::Connection* connection) { connection_ = connection; }

    // Event handlers, as the window wires them (each runs inside the handler guard).
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();
    void chkAtivosClick();
    void chkInativosClick();
    CellColours cxGrid1DBTableView1CustomDrawCell(int dataSetRow, bool selected) const;
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    // What the dialog holds, for the report window's tests and for inspection.
    const db::ClientDataSet& dataSet() const { return cdsMain; }
    const db::Query& statement() const { return query; }
    bool atualizandoCheck() const { return vAtualizandoCheck; }
    CaseChoice caseChoice() const;
    QTableView* gridView() const { return cxGrid1DBTableView1; }
    const SearchGridModel& gridModel() const { return *DataSource1; }
    // Data-set row shown at a display row of the grid (the grid can be sorted).
    int dataSetRowAt(int displayRow) const;

    // The grid columns by position, as named in the window's design.
    static QString columnName(int position);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void PrepararConsulta();
    // The data set's rows changed wholesale: refresh the grid and focus the current row.
    void gridReloaded();
    // Moves the grid's focus to the data set's current row.
    void focusCurrentRow();
    void setAutoColumnWidth(bool on);
    void bulkSelection(int mode);
    bool flagPanelShown() const;
    void collectResult(QStringList& keys) const;
    // The search word and case choice a title left behind, put back for its next call.
    void restoreSearchState(const QString& titulo);
    void keepSearchState(const QString& titulo);
    void setCaseChoice(CaseChoice choice);
    // Places the dialog over the window it was opened from.
    void centreOverCaller();
    // Space on a row of the grid ticks or unticks it (multiple selection only).
    bool toggleCurrentTick();

    db::Connection* connection_ = nullptr;
    db::Query query;
    db::ClientDataSet cdsMain;
    bool vAtualizandoCheck = false;
    bool showing_ = false;
    struct SearchState {
        QString word;
        CaseChoice choice = CaseChoice::Maiusculas;
    };
    std::map<QString, SearchState> searchStates_;
    QString lastTitulo_; // the title of the call whose word the boxes hold

    QFrame* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QWidget* pnlPesquisa = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QWidget* cxGrid1 = nullptr;
    QTableView* cxGrid1DBTableView1 = nullptr;
    SearchGridModel* DataSource1 = nullptr;
    SearchSortProxy* sortProxy = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QAction* Localizar1 = nullptr;
};

} // namespace search
