#pragma once

#include "forms/TCF_Print_Form7.h"
#include "report/RelatorioDataSets.h"
#include "report/ReportOutput.h"
#include "report/ReportSource.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;

namespace db {
class Connection;
}

namespace report {
class DateEdit;
class LookupComboBox;
class RadioGroup;

// "R10 - Registro de pH em Meias Carcaças": the report's parameter window. The user picks a
// production line, a slaughter date, a situation and optional lists of destinations, lots
// and chambers; a view or print stages the lists, opens the main data set and hands the
// report to the window's output.
class TF_RMapaRegistroPHV6 : public forms::TCF_Print_Form7, public ReportSource {
    Q_OBJECT
public:
    // Binds the window's data sets to the module's one connection (the session module must
    // exist); the database is first read when the window is shown.
    explicit TF_RMapaRegistroPHV6(QWidget* parent = nullptr);
    ~TF_RMapaRegistroPHV6() override;

    // Fields the report layout reads. Recomputed from the lists at every view or print.
    bool ImprimiDataEmissao = false;
    std::int16_t filtrarProcedencia = 0;
    std::int16_t filtrarLote = 0;
    std::int16_t filtrarCamara = 0;
    QString listaProcedenciaFiltro;
    QString listaLoteFiltro;
    QString listaCamaraFiltro;

    // Components, in design order; owned by the window.
    QLabel* Label1;
    LookupComboBox* DBLookupComboBoxLinha;
    QLabel* Label2;
    DateEdit* cxDateEditDataAbate;
    QLabel* lblDestino;
    QPlainTextEdit* edtDestinos;
    ui::SpeedButton* b_pesquisaDestino;
    QLabel* lblDestinos;
    QLabel* lblLote;
    QPlainTextEdit* edtLote;
    ui::SpeedButton* btnLote;
    QLabel* txtLote;
    QLabel* lblCamara;
    QPlainTextEdit* edtCamara;
    ui::SpeedButton* btnCamara;
    QLabel* txtCamara;
    RadioGroup* rgSituacao;

    // The report's data sets (the lookup's lines, the main data set and the band data).
    RelatorioDataSets DataSets;
    db::Connection& connection() { return connection_; }

    // The selection the controls and the flags describe, as every report statement takes it.
    ReportFilters filters() const override;

    // What the printed register reads of the window.
    RelatorioDataSets& dataSets() override { return DataSets; }
    QString reportTitle() const override { return windowTitle(); }
    QDate slaughterDate() const override;
    bool printsIssueDate() const override { return ImprimiDataEmissao; }
    QString destinationsCaption() const override { return listaProcedenciaFiltro; }
    QString lotsCaption() const override { return listaLoteFiltro; }
    QString chambersCaption() const override { return listaCamaraFiltro; }
    void stageLegends() override { PrepararLegendas(); }
    QWidget* dialogParent() override { return this; }

    // Where views and prints go: unless handed another, the registered default
    // (report::defaultReportOutput), taken at the first view or print.
    void setReportOutput(std::unique_ptr<ReportOutput> output);
    ReportOutput& reportOutput();

    // Event handlers. FormShow runs when the window is about to be shown; the entry point
    // runs it itself first (prepareShow) so that its failure reaches the host.
    void FormShow(QObject* Sender);
    void DBLookupComboBoxLinhaCloseUp(QObject* Sender);
    void b_pesquisaDestinoClick(QObject* Sender);
    void btnLoteClick(QObject* Sender);
    void btnCamaraClick(QObject* Sender);
    void edtDestinosExit(QObject* Sender);
    void edtLoteExit(QObject* Sender);
    void edtCamaraExit(QObject* Sender);
    void edtDestinosKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void edtLoteKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // F3 in the chamber list opens its picker, as in the other two lists.
    void edtCamaraKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void B_VisualizaClick(QObject* Sender) override;

    // Runs FormShow now; the next showing then does not run it again. Raises what it raises.
    void prepareShow();

    // List loading: stage a list under its key, set its flag and its header text.
    void CarregarFiltroCamara();
    void CarregarFiltroLote();
    void CarregarFiltroProcedencia();
    void LerDataEmissao();

    // The legends' staging (keys 5 and 6), for the report's band handlers.
    void PrepararLegendas();
    void InserirClausulaIn(int chave, const QString& habilitacao, double qtde);

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One list picker: stage what is typed, open the search dialog with the statement
    // (titled with what it picks), append the chosen keys, focus the list and run its exit
    // handler.
    void runPicker(QPlainTextEdit* list, int chave, bool asInteger, const QString& titulo,
                   const QString& sql, const std::function<void()>& exitHandler);
    void listExit(QPlainTextEdit* list, QLabel* label, const QString& emptyText);
    double codigoEmpresaDaLinha() const;

    db::Connection& connection_;
    std::unique_ptr<ReportOutput> output_;
    bool showPrepared_ = false;
};

} // namespace report
