/*
 * Drives the pH register's report window through its controls and checks what it shows, what it
 * stages in the database and what it hands to the report output. Typed lists become rows under a
 * numeric key (chambers 2, lots 3 or 4 as typed under key 4, destinations under key 3), a flag and
 * a header text; a view or print then opens the data sets and calls the output. A recording output
 * and a message recorder stand in for preview, printer and message boxes. Most tests set date and
 * line first, because the report's rows depend on both.
 */
#include "platform/ui/Messages.h"
#include "report/WindowControls.h"
#include "tests/report/window/WindowFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

namespace windowtest {
namespace {

using Window = WindowFixture;

// Geometry, defaults and tab order are pinned as literal values, so a deliberate change to the
// form's layout has to be made here as well.
TEST_F(Window, ShowsTheDesignAndTheDefaults) {
    show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("R10 - Registro de pH em Meias Carcaças"));
    EXPECT_EQ(window->size(), QSize(560, 502));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("edtLote"))->geometry(),
              QRect(133, 214, 81, 72));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("rgSituacao"))->geometry(),
              QRect(133, 372, 204, 81));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("DBLookupComboBoxLinha"))->geometry(),
              QRect(133, 84, 353, 21));

    EXPECT_EQ(window->cxDateEditDataAbate->date(), QDate::currentDate());
    // Lines of company 1, active, slaughter lines only, by description.
    ASSERT_EQ(window->DBLookupComboBoxLinha->count(), 2);
    // The order by description puts key 71 first, and the first row is also the one preselected;
    // the other line of the list is reached by index 1 in the next test.
    EXPECT_EQ(window->DBLookupComboBoxLinha->itemText(0), QStringLiteral("ABATE AUXILIAR"));
    EXPECT_EQ(window->DBLookupComboBoxLinha->currentText(), QStringLiteral("ABATE AUXILIAR"));
    EXPECT_EQ(window->DBLookupComboBoxLinha->keyValue(), 71.0);
    EXPECT_EQ(window->rgSituacao->itemIndex(), 2);
    EXPECT_TRUE(window->ImprimiDataEmissao);
    for (QLabel* label : {window->lblDestinos, window->txtLote, window->txtCamara})
        EXPECT_EQ(label->text(), QStringLiteral("<Todas>"));
    for (QPlainTextEdit* list : {window->edtDestinos, window->edtLote, window->edtCamara})
        EXPECT_TRUE(list->toPlainText().isEmpty());
    EXPECT_EQ(window->filtrarCamara, 0);
    EXPECT_TRUE(window->listaLoteFiltro.isEmpty());

    // Tab order: line, date, destinations, lots, chambers, situation; pickers take no focus.
    window->DBLookupComboBoxLinha->setFocus();
    QStringList order;
    for (int i = 0; i < 6; ++i) {
        QWidget* w = QApplication::focusWidget();
        // Focus can sit on an unnamed inner widget of a compound control, so the walk climbs to
        // the nearest named ancestor. A "?" in the list means that none was found.
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        order << (w ? w->objectName() : QStringLiteral("?"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The sixth stop is a button inside the group, not the group itself. Its name is cut back to
    // the group's so that the comparison does not depend on which button holds the focus.
    ASSERT_TRUE(order.last().startsWith(QStringLiteral("rgSituacao_")));
    order.last() = QStringLiteral("rgSituacao");
    EXPECT_EQ(order, (QStringList{"DBLookupComboBoxLinha", "cxDateEditDataAbate", "edtDestinos",
                                  "edtLote", "edtCamara", "rgSituacao"}));
}

TEST_F(Window, TheEmissionDateFollowsTheLineWhenTheListCloses) {
    // The update has no WHERE clause, so each row of the parameter table gets the value and it
    // does not matter which one the window reads.
    auto setEmissao = [&](int value) {
        session.plant.db().exec(
            QStringLiteral("UPDATE ZERIM_PEC__PARAMETROS SET DATA_EMISSAO_RELATORIO = %1")
                .arg(value));
    };
    setEmissao(0);
    show();
    EXPECT_FALSE(window->ImprimiDataEmissao);
    setEmissao(1);
    // Changing the index in code moves the selection without closing a list, so the flag still
    // holds the 0 read earlier although the table already says 1.
    window->DBLookupComboBoxLinha->setCurrentIndex(1);
    EXPECT_FALSE(window->ImprimiDataEmissao); // read again only when the list closes
    window->DBLookupComboBoxLinha->showPopup();
    window->DBLookupComboBoxLinha->hidePopup();
    EXPECT_TRUE(window->ImprimiDataEmissao);
    // Closing the list must also leave the line data set on the chosen row, because the combo's
    // key and the data set's current record are read separately.
    EXPECT_EQ(window->DataSets.cds_LinhaProducao.fieldByName(QStringLiteral("id_linha_producao"))
                  .asInteger(),
              window->DBLookupComboBoxLinha->keyValue());
}

// One typed list and its expected outcome: staged holds the rows in the order the fixture reads
// them back, header the text for the printed page, and error the exception's message, empty when
// loading succeeds.
struct ListCase {
    // Used as the suffix of the generated test name, so it must be unique within the suite and
    // made of letters, digits or underscores.
    const char* name;
    int list; // 0 destinations, 1 lots, 2 chambers
    const char* text;
    QStringList staged;
    QString header;
    QString error;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ListCase; failures then show the case's name instead of raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case runs on a fixture of its own, so flags, headers and staged rows of one case cannot
// reach the next.
class ListLoading : public WindowFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListLoading, StagesTheTypedLines) {
    const ListCase& c = GetParam();
    QPlainTextEdit* lists[] = {window->edtDestinos, window->edtLote, window->edtCamara};
    // lists, keys, flags and headers are all indexed by c.list and must keep the same order:
    // destinations, lots, chambers. For c.list 2 that gives edtCamara, key 2 and filtrarCamara.
    const int keys[] = {3, 4, 2};
    // Rows left from an earlier run go first.
    ::session::GravarClausulaIn(keys[c.list], db::Value::fromInt32(99));
    // The 99 seeded above occurs in no expected result, so a load that did not clear its key first
    // would fail even for an empty list.
    lists[c.list]->setPlainText(QString::fromUtf8(c.text));
    QString error;
    try {
        if (c.list == 0)
            window->CarregarFiltroProcedencia();
        else if (c.list == 1)
            window->CarregarFiltroLote();
        else
            window->CarregarFiltroCamara();
    } catch (const std::exception& e) {
        // A failure is kept as text and the checks go on, because the state left behind by a
        // refused line is part of what is tested.
        error = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(error, c.error);
    // The second argument is true for lots and chambers, which are whole numbers, and false for
    // destinations, which are text.
    EXPECT_EQ(staged(keys[c.list], c.list != 0), c.staged);
    const std::int16_t flags[] = {window->filtrarProcedencia, window->filtrarLote,
                                  window->filtrarCamara};
    const QString headers[] = {window->listaProcedenciaFiltro, window->listaLoteFiltro,
                               window->listaCamaraFiltro};
    EXPECT_EQ(flags[c.list], c.staged.isEmpty() ? 0 : 1);
    EXPECT_EQ(headers[c.list], c.header);
}

// Numbers accept leading blanks and a sign but no trailing blank, and 2147483648 is one above the
// largest 32-bit integer. Staged numbers come back in numeric order while the header keeps typing
// order and spelling: "  7", "-2", "+5" give rows -2, 5, 7 but the header "  7, -2, +5". An empty
// list has the header "<Todas>", whereas one that fails on its first line has an empty header.
// Destinations keep their blanks, so "HLT " and "HLT" are two different rows.
INSTANTIATE_TEST_SUITE_P(
    Window, ListLoading,
    ::testing::Values(
        ListCase{"EmptyLots", 1, "", {}, "<Todas>", {}},
        ListCase{"BlankLinesOnly", 2, " \n\n\t\n", {}, "<Todas>", {}},
        ListCase{"LotsSkipBlankLines", 1, "3\n\n  \n4\n", {"3", "4"}, "3, 4", {}},
        ListCase{"LeadingBlanksAndSigns", 2, "  7\n-2\n+5", {"-2", "5", "7"}, "  7, -2, +5", {}},
        ListCase{"TrailingBlankFails",
                 1,
                 "12 ",
                 {},
                 "",
                 "Lista \"Lote\", linha 1: '12 ' não é um número inteiro válido"},
        ListCase{"BadLineStopsWhereItStands",
                 2,
                 "5\n1x\n6",
                 {"5"},
                 "5",
                 "Lista \"Câmara\", linha 2: '1x' não é um número inteiro válido"},
        ListCase{"TooLargeFails",
                 1,
                 "2147483648",
                 {},
                 "",
                 "Lista \"Lote\", linha 1: '2147483648' não é um número inteiro válido"},
        ListCase{"DestinationsAsTyped",
                 0,
                 " UE\nHLT \nHLT",
                 {" UE", "HLT", "HLT "},
                 " UE, HLT , HLT",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ways to a lot picker, the button and Shift+F3 in the list, must run the same date check;
// two recorded warnings show that neither skipped it.
TEST_F(Window, TheLotPickerWantsADate) {
    show();
    window->cxDateEditDataAbate->clearDate();
    window->edtLote->setPlainText(QStringLiteral("3"));
    ui::MessageRecorder messages;
    // No dialog is expected here. The answer is set up to detect one, and its shown flag staying
    // false is checked at the end.
    DialogAnswer answer([](auto& d) { d.reject(); });
    window->btnLote->click();
    window->edtLote->setFocus();
    QTest::keyClick(window->edtLote, Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(messages.messages().size(), 2u);
    for (const auto& m : messages.messages()) {
        EXPECT_EQ(m.kind, ui::MessageKind::Warning);
        EXPECT_EQ(m.text,
                  QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. "));
    }
    EXPECT_FALSE(answer.shown);
    EXPECT_EQ(window->edtLote->toPlainText(), QStringLiteral("3"));
    EXPECT_TRUE(staged(4, true).isEmpty()); // nothing staged either
}

TEST_F(Window, PickersAppendTheChosenKeys) {
    show();
    window->edtDestinos->setPlainText(QStringLiteral("UE"));
    {
        // The answer has to exist before the click, since the dialog is opened and closed within
        // it. The inner block ends this answer before the next picker sets up its own.
        DialogAnswer answer([](search::TF_PesquisaGlobal7Report& d) {
            // Only what is not typed yet is offered.
            EXPECT_EQ(d.dataSet().recordCount(), 2);
            d.findChild<QAbstractButton*>(QStringLiteral("b_SelecionarTodos"))->click();
            d.findChild<QAbstractButton*>(QStringLiteral("B_OK"))->click();
        });
        window->b_pesquisaDestino->click();
        EXPECT_TRUE(answer.shown);
    }
    // The chosen keys go after what was typed: UE stays first and the two offered rows follow. The
    // focus returns to the list and the label is emptied, as the list now restricts the report.
    EXPECT_EQ(lines(window->edtDestinos), (QStringList{"UE", "HLT", "MI"}));
    EXPECT_EQ(window->focusWidget(), window->edtDestinos);
    EXPECT_EQ(window->lblDestinos->text(), QString());

    // The lot picker: lots of the line's company on the date in the box.
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    {
        DialogAnswer answer([](search::TF_PesquisaGlobal7Report& d) {
            d.findChild<QAbstractButton*>(QStringLiteral("b_SelecionarTodos"))->click();
            d.findChild<QAbstractButton*>(QStringLiteral("B_OK"))->click();
        });
        window->edtLote->setFocus();
        QTest::keyClick(window->edtLote, Qt::Key_F3); // F3 opens the lot picker
        EXPECT_TRUE(answer.shown);
    }
    EXPECT_EQ(window->edtLote->toPlainText(), QStringLiteral("3"));
    EXPECT_EQ(window->txtLote->text(), QString());

    // Chambers active and chilling, with an opening on that date for the company.
    {
        DialogAnswer answer([](search::TF_PesquisaGlobal7Report& d) {
            d.findChild<QAbstractButton*>(QStringLiteral("b_SelecionarTodos"))->click();
            d.findChild<QAbstractButton*>(QStringLiteral("B_OK"))->click();
        });
        window->btnCamara->click();
        EXPECT_TRUE(answer.shown);
    }
    EXPECT_EQ(window->edtCamara->toPlainText(), QStringLiteral("6"));
}

// The trailing newline in "XX\\n" matters: comparing the whole text shows that cancelling does not
// even rewrite or tidy the list.
TEST_F(Window, ACancelledOrRefusedPickerLeavesTheListAsItWas) {
    show();
    window->edtDestinos->setPlainText(QStringLiteral("XX\n"));
    window->edtCamara->setFocus();
    {
        DialogAnswer answer([](search::TF_PesquisaGlobal7Report& d) { d.reject(); });
        window->edtDestinos->setFocus();
        QTest::keyClick(window->edtDestinos, Qt::Key_F3);
        EXPECT_TRUE(answer.shown);
    }
    EXPECT_EQ(window->edtDestinos->toPlainText(), QStringLiteral("XX\n"));
    EXPECT_EQ(window->lblDestinos->text(), QStringLiteral("<Todas>"));

    // A chamber line that is no number: the conversion error, no dialog, list unchanged.
    window->edtCamara->setPlainText(QStringLiteral("6 "));
    ui::MessageRecorder messages;
    DialogAnswer answer([](search::TF_PesquisaGlobal7Report& d) { d.reject(); });
    // The picker has to convert the lines already typed before it can open, so "6 " fails here
    // just as it does when the list is loaded. The message box text ends with a full stop that the
    // exception's own text lacks.
    window->btnCamara->click();
    EXPECT_FALSE(answer.shown);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Lista \"Câmara\", linha 1: '6 ' não é um número inteiro válido."));
    EXPECT_EQ(window->edtCamara->toPlainText(), QStringLiteral("6 "));
}

// The handlers run when a list loses the focus, so each setFocus on another control is what
// triggers the check that follows it. A list of blank lines counts as empty and one holding 6 does
// not, which clears its label.
TEST_F(Window, ExitHandlersShowTheEmptyListTexts) {
    show();
    window->edtLote->setFocus();
    window->edtLote->setPlainText(QStringLiteral("  \n"));
    window->edtCamara->setFocus();
    EXPECT_EQ(window->txtLote->text(), QStringLiteral("<Todos>"));
    window->edtCamara->setPlainText(QStringLiteral("6"));
    window->edtDestinos->setFocus();
    EXPECT_EQ(window->txtCamara->text(), QString());
}

TEST_F(Window, ViewAndPrintStageTheListsAndOpenTheMainDataSet) {
    show();
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->DBLookupComboBoxLinha->setKeyValue(70);
    window->edtCamara->setPlainText(QStringLiteral("6"));
    // Duplicates are not removed: the lot 3 typed twice gives two staged rows and the header "3,
    // 3", yet the report still has a single row.
    window->edtLote->setPlainText(QStringLiteral("3\n3"));
    window->edtDestinos->setPlainText(QStringLiteral("UE"));
    ui::MessageRecorder messages;
    window->B_Visualiza->click();
    EXPECT_TRUE(messages.messages().empty());
    ASSERT_EQ(outputCalls.size(), 1u);
    EXPECT_TRUE(outputCalls[0].preview);
    EXPECT_EQ(outputCalls[0].relatorioRows, 1);
    EXPECT_EQ(staged(2, true), QStringList{"6"});
    EXPECT_EQ(staged(4, true), (QStringList{"3", "3"}));
    EXPECT_EQ(staged(3, false), QStringList{"UE"});
    EXPECT_EQ(window->listaLoteFiltro, QStringLiteral("3, 3"));
    // A reference, so the reads after the second run below see that run's parameters rather than a
    // copy of the first.
    auto& q = window->DataSets.Q_Relatorio;
    EXPECT_EQ(q.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).value().toDouble(), 70.0);
    EXPECT_EQ(q.paramByName(QStringLiteral("DATA_ABATE")).value().toDateTime().date(),
              QDate(2026, 12, 15));
    // The situation parameter is the radio group's item index: 2 is the default, and choosing item
    // 1 further down sends 1.
    EXPECT_EQ(q.paramByName(QStringLiteral("SITUACAO")).value().toInt(), 2);
    for (const char* flag : {"FILTRARCAMARA", "FILTRARLOTE", "FILTRARPROCEDENCIA"})
        EXPECT_EQ(q.paramByName(QString::fromLatin1(flag)).value().toInt(), 1) << flag;
    EXPECT_EQ(
        window->DataSets.cds_Relatorio.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"))
            .asInteger(),
        50);

    // Another destination filters the opening out; printing runs the same preparation.
    window->edtDestinos->setPlainText(QStringLiteral("HLT"));
    window->rgSituacao->setItemIndex(1);
    window->B_Imprime->click();
    // A report without rows is still handed to the output; it is not treated as an error and
    // raises no message.
    ASSERT_EQ(outputCalls.size(), 2u);
    EXPECT_FALSE(outputCalls[1].preview);
    EXPECT_EQ(outputCalls[1].relatorioRows, 0);
    EXPECT_EQ(q.paramByName(QStringLiteral("SITUACAO")).value().toInt(), 1);
    EXPECT_TRUE(messages.messages().empty());
}

// Each list reaches the server as one statement whatever its length: on a remote server
// every statement is a round trip, and a day's lots may run to dozens of lines.
TEST_F(Window, EachListIsStagedInOneStatement) {
    show();
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->DBLookupComboBoxLinha->setKeyValue(70);
    // Blank lines are mixed in on purpose: ten values in three lists must still arrive as three
    // statements, with no statement or row for a blank line.
    window->edtCamara->setPlainText(QStringLiteral("6\n\n7\n8"));
    window->edtLote->setPlainText(QStringLiteral("3\n4\n \n5\n6"));
    window->edtDestinos->setPlainText(QStringLiteral("UE\nCH\nHLT"));
    QStringList inserts;
    // Only inserts into the staging table are counted, so the deletes and queries of the same view
    // do not disturb the total.
    session.connection().onStatement = [&](const QString& sql) {
        if (sql.startsWith(QStringLiteral("INSERT INTO ZERIM.CLAUSULA_IN")))
            inserts << sql;
    };
    window->B_Visualiza->click();
    // The hook refers to the local list of inserts, so it is removed as soon as the view is done
    // and before the staged rows are read back.
    session.connection().onStatement = nullptr;
    ASSERT_EQ(outputCalls.size(), 1u);
    EXPECT_EQ(staged(2, true), (QStringList{"6", "7", "8"}));
    EXPECT_EQ(staged(4, true), (QStringList{"3", "4", "5", "6"}));
    EXPECT_EQ(staged(3, false), (QStringList{"CH", "HLT", "UE"}));
    EXPECT_EQ(window->listaCamaraFiltro, QStringLiteral("6, 7, 8"));
    EXPECT_EQ(inserts.size(), 3) << inserts.join(QLatin1Char('\n')).toStdString();
}

// Without an output of its own, a window takes the registered default at its first view;
// a window created before the registration still finds it.
TEST_F(Window, WithoutAnOutputOfItsOwnTheWindowTakesTheRegisteredDefault) {
    show();
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->DBLookupComboBoxLinha->setKeyValue(70);
    // Takes away the fixture's recording output. The default is registered only after this, with
    // the window already open, so it must be looked up at the view and not at construction.
    window->setReportOutput(nullptr);
    std::vector<RecordingOutput::Call> defaultCalls;
    int made = 0;
    report::setDefaultReportOutput([&] {
        ++made;
        return std::make_unique<RecordingOutput>(&defaultCalls);
    });
    // The registered default outlives the test, while its lambda refers to made and defaultCalls.
    // The destructor withdraws it even when an ASSERT leaves early, and because this object is
    // declared after both variables it is destroyed before them.
    struct Unregister {
        ~Unregister() { report::setDefaultReportOutput({}); }
    } unregister;
    ui::MessageRecorder messages;
    window->B_Visualiza->click();
    window->B_Imprime->click();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(outputCalls.empty());
    ASSERT_EQ(defaultCalls.size(), 2u);
    EXPECT_TRUE(defaultCalls[0].preview);
    EXPECT_FALSE(defaultCalls[1].preview);
    EXPECT_EQ(defaultCalls[0].relatorioRows, 1);
    EXPECT_EQ(made, 1); // one output serves the window's views and prints
}

// The printed register reads the window's selection and header texts through its source.
TEST_F(Window, TheReportSourceIsTheWindowsSelection) {
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->edtLote->setPlainText(QStringLiteral("3\n4"));
    // The window is never shown or viewed here, so both loads are called directly. The chambers
    // need theirs too: it is the load of an empty list that sets the caption "<Todas>".
    window->CarregarFiltroLote();
    window->CarregarFiltroCamara();
    window->ImprimiDataEmissao = true;
    report::ReportSource& source = *window;
    // Addresses are compared because the report must read the window's own open data sets, not a
    // copy of them.
    EXPECT_EQ(&source.dataSets(), &window->DataSets);
    EXPECT_EQ(source.slaughterDate(), QDate(2026, 12, 15));
    EXPECT_EQ(source.reportTitle(), QStringLiteral("R10 - Registro de pH em Meias Carcaças"));
    EXPECT_TRUE(source.printsIssueDate());
    EXPECT_EQ(source.lotsCaption(), QStringLiteral("3, 4"));
    EXPECT_EQ(source.chambersCaption(), QStringLiteral("<Todas>"));
    EXPECT_TRUE(source.filters().filtrarLote);
    EXPECT_FALSE(source.filters().filtrarCamara);
    EXPECT_EQ(source.dialogParent(), window.get());
}

TEST_F(Window, TheWaitCursorShowsWhileTheDataSetsOpen) {
    show();
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->DBLookupComboBoxLinha->setKeyValue(70);
    window->edtLote->setPlainText(QStringLiteral("3"));
    int statements = 0, waited = 0;
    // Every statement is counted, and separately those that run under the wait cursor; equal
    // totals mean that none ran without it.
    session.connection().onStatement = [&](const QString&) {
        ++statements;
        waited += RecordingOutput::waiting() ? 1 : 0;
    };
    for (ui::SpeedButton* button : {window->B_Visualiza, window->B_Imprime}) {
        statements = waited = 0;
        button->click();
        // Guards the comparison below, which would also hold for 0 and 0 if the button had reached
        // no statement at all.
        EXPECT_GT(statements, 0);
        EXPECT_EQ(waited, statements) << button->objectName().toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    ASSERT_EQ(outputCalls.size(), 2u);
    // The output shows its own progress: the cursor is back before it starts.
    EXPECT_FALSE(outputCalls[0].waitCursor);
    EXPECT_FALSE(outputCalls[1].waitCursor);

    // A failure on the way gives the cursor back too.
    window->edtLote->setPlainText(QStringLiteral("lote"));
    ui::MessageRecorder messages;
    window->B_Visualiza->click();
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    session.connection().onStatement = nullptr;
}

TEST_F(Window, ABadListLineStopsTheViewAndKeepsTheLists) {
    show();
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->DBLookupComboBoxLinha->setKeyValue(70);
    // A first view with empty lists succeeds and leaves the flags at 0. The second view must then
    // add no output call, so the count stays at 1.
    window->B_Visualiza->click();
    ASSERT_EQ(outputCalls.size(), 1u);
    window->edtLote->setPlainText(QStringLiteral("3\nlote"));
    window->edtDestinos->setPlainText(QStringLiteral("UE"));
    ui::MessageRecorder messages;
    // Lots are loaded before destinations, so the bad second line stops the run with 3 staged and
    // UE still only typed. Changing that order would change the two state checks at the end.
    window->B_Visualiza->click();
    EXPECT_EQ(outputCalls.size(), 1u);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Lista \"Lote\", linha 2: 'lote' não é um número inteiro válido."));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->edtLote->toPlainText(), QStringLiteral("3\nlote"));
    EXPECT_EQ(window->edtDestinos->toPlainText(), QStringLiteral("UE"));
    EXPECT_EQ(window->filtrarProcedencia, 0);     // its list was never reached
    EXPECT_EQ(staged(4, true), QStringList{"3"}); // the line before the bad one
}

TEST_F(Window, ADatabaseErrorEndsTheViewWithTheServersMessage) {
    show();
    // The table is dropped once the window is open, so the failure falls in the view itself.
    // "ORA-" is the prefix of Oracle's error codes and shows that the server's own text reaches
    // the user.
    session.plant.db().exec(QStringLiteral("DROP TABLE ZERIM_MAT__CAMARA"));
    ui::MessageRecorder messages;
    window->B_Visualiza->click();
    EXPECT_TRUE(outputCalls.empty());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("ORA-")))
        << messages.messages()[0].text.toStdString();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Window, TheLegendsAreStagedForTheWindowsSelection) {
    show();
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->DBLookupComboBoxLinha->setKeyValue(70);
    window->B_Visualiza->click();
    // The legends follow a view, which has set the selection they are made for. No destination was
    // typed, so the UE under key 5 comes from the data selected and not from the filter list; key
    // 6 only has to hold something.
    window->PrepararLegendas();
    EXPECT_EQ(staged(5, false), QStringList{"UE"});
    EXPECT_FALSE(staged(6, false).isEmpty());
}

} // namespace
} // namespace windowtest
