#include "DialogHarness.h"
#include "FakeServer.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "search/PesquisaGlobal.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace searchtest;
using search::SearchGridModel;

const QStringList ActiveInDataSetOrder{"UE", "CHI", "HIL", "RUS", "MI", "EUA", "CHL", "EGI"};

class SearchDialogTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { ui::application(); }

    void SetUp() override {
        driver = std::make_shared<FakeDriver>();
        driver->responder = [this](const QString& sql) { return table.answer(sql); };
        connection.setDriver(driver);
        connection.open();
        dialog = std::make_unique<TF_PesquisaGlobal7Report>();
        dialog->setConnection(&connection);
    }

    void prepare(bool multi = true, const char* sql = destinationSql()) {
        dialog->parametrosPesquisa.Sql = QString::fromUtf8(sql);
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
    }

    QLineEdit* word() const { return child<QLineEdit>(*dialog, "Word_Search"); }
    QToolButton* button(const char* name) const { return child<QToolButton>(*dialog, name); }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(*dialog, name); }
    QStringList shownCodes() const { return shownColumn(*dialog, 1); }

    void expectParametersAtDefaults() const {
        const auto& p = dialog->parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField, 1);
        EXPECT_EQ(p.DefaultField, 2);
        EXPECT_EQ(p.DefaultOperator, 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, search::pgStyle::pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_FALSE(dialog->dataSet().active());
    }

    FakeTable table = destinationTable();
    std::shared_ptr<FakeDriver> driver;
    db::Connection connection;
    ui::MessageRecorder messages;
    std::unique_ptr<TF_PesquisaGlobal7Report> dialog;
};

TEST_F(SearchDialogTest, FirstListIsSearchedOnShowThroughTheWrappedStatement) {
    prepare();
    const auto result = openWith(*dialog, [&] {
        EXPECT_EQ(shownCodes(), ActiveInDataSetOrder);
        const QString expected =
            QStringLiteral("SELECT T.*  FROM (\n") + QString::fromUtf8(destinationSql()) +
            QStringLiteral("\n) T \n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%%' "
                           "\n/* Clausula ORDER BY */\n AND ATIVO = 1 ");
        EXPECT_EQ(driver->statements.last(), expected);
        auto* fields = child<QComboBox>(*dialog, "ComboBox1");
        QStringList items;
        for (int i = 0; i < fields->count(); ++i)
            items << fields->itemText(i);
        EXPECT_EQ(items, (QStringList{"Destino", "Descrição"}));
        EXPECT_EQ(fields->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(child<QComboBox>(*dialog, "ComboBox2")->currentText(),
                  QStringLiteral("Contendo"));
        EXPECT_TRUE(child<QWidget>(*dialog, "pnlAtivo")->isVisible());
        EXPECT_TRUE(child<QWidget>(*dialog, "pnlMultiplasSelecao")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), word());
        // The tick column, the two display columns, and nothing else.
        QTableView* view = dialog->gridView();
        for (int c = 0; c < SearchGridModel::ColumnCount; ++c)
            EXPECT_EQ(view->isColumnHidden(c), c > 2) << c;
        const auto* model = view->model();
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString());
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Destino"));
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        // Three names (SEL counted, the flag not): the columns share the grid's width.
        EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(messages.messages().empty());
    expectParametersAtDefaults();
}

TEST_F(SearchDialogTest, ExactlyOneRowFromAUserSearchAcceptsItUnticked) {
    const std::vector<std::pair<const char*, std::function<void(SearchDialogTest&)>>> triggers{
        {"button", [](SearchDialogTest& t) { t.button("B_Localiza")->click(); }},
        {"F3", [](SearchDialogTest& t) { QTest::keyClick(t.word(), Qt::Key_F3); }},
        {"Enter in the search box",
         [](SearchDialogTest& t) { QTest::keyClick(t.word(), Qt::Key_Return); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        word()->clear();
        prepare();
        const auto result = openWith(*dialog, [&, trigger = trigger] {
            word()->setFocus();
            QTest::keyClicks(word(), QStringLiteral("hilton"));
            EXPECT_TRUE(button("B_Localiza")->isEnabled());
            trigger(*this);
        });
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, QStringList{"HIL"});
        EXPECT_TRUE(messages.messages().empty());
        expectParametersAtDefaults();
    }
}

TEST_F(SearchDialogTest, TheSearchWhileShowingNeverClosesTheDialog) {
    word()->setText(QStringLiteral("hilton")); // remembered from an earlier call
    prepare();
    bool stayedOpen = false;
    const auto result = openWith(*dialog, [&] {
        stayedOpen = dialog->isVisible();
        EXPECT_EQ(shownCodes(), QStringList{"HIL"});
        button("B_OK")->click();
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"HIL"});
}

TEST_F(SearchDialogTest, AFlagClickYieldingOneRowKeepsTheDialogOpen) {
    word()->setText(QStringLiteral("ir"));
    prepare();
    const auto result = openWith(*dialog, [&] {
        EXPECT_TRUE(shownCodes().isEmpty()); // "Irã" is inactive
        QTest::mouseClick(box("chkInativos"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->atualizandoCheck());
        EXPECT_EQ(shownCodes(), QStringList{"IRA"});
        // Only inactive rows: no flag condition either way but "= 0".
        EXPECT_TRUE(driver->statements.last().endsWith(QLatin1String(" AND ATIVO = 0 ")) == false);
        QTest::mouseClick(box("chkAtivos"), Qt::LeftButton);
        EXPECT_TRUE(driver->statements.last().endsWith(QLatin1String("\n AND ATIVO = 0 ")));
        EXPECT_TRUE(dialog->isVisible());
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"IRA"});
}

TEST_F(SearchDialogTest, OkWithNothingTickedIsAnEmptyListAndEveryCancelIsNoList) {
    prepare();
    auto ok = openWith(*dialog, [&] { button("B_OK")->click(); });
    ASSERT_TRUE(ok.has_value());
    EXPECT_TRUE(ok->isEmpty());

    const std::vector<std::pair<const char*, std::function<void()>>> cancels{
        {"button", [&] { button("B_Cancela")->click(); }},
        {"Esc", [&] { QTest::keyClick(dialog->gridView(), Qt::Key_Escape); }},
        {"closing the window", [&] { dialog->close(); }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        prepare();
        dialog->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        dialog->parametrosPesquisa.DefaultField = 1;
        EXPECT_FALSE(openWith(*dialog, cancel).has_value());
        expectParametersAtDefaults();
    }
}

TEST_F(SearchDialogTest, EverySearchRunsTheStatementAgainAndDropsTheTicks) {
    prepare();
    const auto result = openWith(*dialog, [&] {
        clickCell(*dialog, 0, 0);
        clickCell(*dialog, 1, 0);
        EXPECT_TRUE(dialog->gridModel().isTicked(0));
        EXPECT_TRUE(dialog->gridModel().isTicked(1));
        const auto before = driver->statements.size();
        // Several rows: the search ends the key's action silently; the dialog stays.
        QTest::keyClick(word(), Qt::Key_F3);
        EXPECT_GT(driver->statements.size(), before);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_FALSE(dialog->gridModel().isTicked(0));
        EXPECT_FALSE(dialog->gridModel().isTicked(1));
        clickCell(*dialog, 3, 0);
        QTest::mouseClick(box("chkInativos"), Qt::LeftButton); // a flag click searches too
        EXPECT_FALSE(dialog->gridModel().isTicked(3));
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isEmpty());
}

TEST_F(SearchDialogTest, SortingByHeaderReordersTheGridNotTheDataSetOrTheResult) {
    prepare();
    const auto result = openWith(*dialog, [&] {
        clickHeader(*dialog, 1);
        const QStringList sorted{"CHI", "CHL", "EGI", "EUA", "HIL", "MI", "RUS", "UE"};
        EXPECT_EQ(shownCodes(), sorted);
        QStringList dataSetOrder;
        for (int r = 0; r < dialog->dataSet().recordCount(); ++r)
            dataSetOrder << dialog->dataSet().valueAt(r, 1).toString();
        EXPECT_EQ(dataSetOrder, ActiveInDataSetOrder);
        // The grid keeps its sort when a search brings new rows.
        QTest::keyClick(word(), Qt::Key_F3);
        EXPECT_EQ(shownCodes(), sorted);
        clickCell(*dialog, 0, 0); // CHI
        clickCell(*dialog, 7, 0); // UE
        clickCell(*dialog, 4, 0); // HIL
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (QStringList{"UE", "CHI", "HIL"}));
}

TEST_F(SearchDialogTest, BulkSelectionWalksTheRowsInDisplayOrder) {
    prepare();
    const auto result = openWith(*dialog, [&] {
        clickHeader(*dialog, 2);
        clickHeader(*dialog, 2); // descending by description
        clickCell(*dialog, 5, 1);
        const int current = dialog->dataSet().recNo();
        std::vector<int> displayOrder;
        for (int r = 0; r < 8; ++r)
            displayOrder.push_back(dialog->dataSetRowAt(r));
        ASSERT_NE(displayOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

        std::vector<int> written;
        QObject::connect(&dialog->gridModel(), &QAbstractItemModel::dataChanged, dialog.get(),
                         [&](const QModelIndex& from) { written.push_back(from.row()); });
        button("b_SelecionarTodos")->click();
        EXPECT_EQ(written, displayOrder);
        EXPECT_EQ(dialog->dataSet().recNo(), current);
        for (int r = 0; r < 8; ++r)
            EXPECT_TRUE(dialog->gridModel().isTicked(r));
        written.clear();
        clickCell(*dialog, 0, 0); // untick the first shown row
        written.clear();
        button("b_InverterSelecao")->click();
        EXPECT_EQ(written, displayOrder);
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(dialog->gridModel().isTicked(r), r == displayOrder[0]) << r;
        button("b_DesmarcarTodos")->click();
        for (int r = 0; r < 8; ++r)
            EXPECT_FALSE(dialog->gridModel().isTicked(r));
        button("b_SelecionarTodos")->click();
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, ActiveInDataSetOrder);
}

TEST_F(SearchDialogTest, EnterSearchesInTheSearchBoxAndAcceptsEverywhereElse) {
    prepare();
    auto result = openWith(*dialog, [&] {
        word()->setFocus();
        QTest::keyClicks(word(), QStringLiteral("c"));
        QTest::keyClick(word(), Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(shownCodes(), (QStringList{"CHI", "HIL", "MI", "CHL"}));
        EXPECT_EQ(QApplication::focusWidget(), word()); // the action ended with the search
        QTest::keyClicks(word(), QStringLiteral("zzz"));
        QTest::keyClick(word(), Qt::Key_Enter);
        EXPECT_TRUE(shownCodes().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), dialog->gridView());
        QTest::keyClick(dialog->gridView(), Qt::Key_Return);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isEmpty());

    word()->clear();
    prepare();
    result = openWith(*dialog, [&] {
        auto* fields = child<QComboBox>(*dialog, "ComboBox1");
        fields->setFocus();
        clickCell(*dialog, 2, 0);
        fields->setFocus();
        QTest::keyClick(fields, Qt::Key_Return);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"HIL"});
}

TEST_F(SearchDialogTest, BothFlagBoxesClearedAsksForOneAndKeepsTheRows) {
    prepare();
    const auto result = openWith(*dialog, [&] {
        const auto before = driver->statements.size();
        QTest::mouseClick(box("chkAtivos"), Qt::LeftButton);
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].kind, ui::MessageKind::Information);
        EXPECT_EQ(messages.messages()[0].text,
                  QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(driver->statements.size(), before);
        EXPECT_EQ(shownCodes(), ActiveInDataSetOrder);
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(result.has_value());
}

TEST_F(SearchDialogTest, BothFlagBoxesTickedListEverythingWithInactiveRowsInRed) {
    prepare();
    const auto result = openWith(*dialog, [&] {
        QTest::mouseClick(box("chkInativos"), Qt::LeftButton);
        EXPECT_FALSE(driver->statements.last().contains(QLatin1String("AND ATIVO")));
        EXPECT_EQ(shownCodes().size(), 10);
        const int arabia = 6; // data-set row of the inactive "Arábia Saudita"
        const int china = 1;
        EXPECT_EQ(dialog->cxGrid1DBTableView1CustomDrawCell(arabia, false).text, QColor(255, 0, 0));
        EXPECT_EQ(dialog->cxGrid1DBTableView1CustomDrawCell(china, false).text, QColor(Qt::black));
        const auto selected = dialog->cxGrid1DBTableView1CustomDrawCell(arabia, true);
        EXPECT_EQ(selected.text, QColor(Qt::white));
        EXPECT_EQ(selected.background, QColor(10, 36, 106));
        // What is painted: the selected row in the dialog's navy.
        clickCell(*dialog, arabia, 1);
        const QImage shot = dialog->gridView()->viewport()->grab().toImage();
        const QRect cell =
            dialog->gridView()->visualRect(dialog->gridView()->model()->index(arabia, 1));
        EXPECT_EQ(shot.pixelColor(cell.right() - 10, cell.center().y()), QColor(10, 36, 106));
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(result.has_value());
}

TEST_F(SearchDialogTest, WithoutAFlagColumnEveryRowIsBlackAndThereIsNoFlagPanel) {
    table.columns = {numberColumn("SEL"), numberColumn("Sequência", 6),
                     textColumn("Propriedade Rural", 80)};
    table.rows = {
        {db::Value::fromInt64(0), db::Value::fromInt64(101),
         db::Value::fromAnsiString("( 101 )Ana - Sítio")},
        {db::Value::fromInt64(0), db::Value::fromInt64(102),
         db::Value::fromAnsiString("( 102 )Rui - Faz")},
    };
    prepare(true, "select 0 SEL, l.sequencia \"Sequência\", 'x' \"Propriedade Rural\" from "
                  "zerim_pec.lote_abate l");
    const auto result = openWith(*dialog, [&] {
        EXPECT_FALSE(child<QWidget>(*dialog, "pnlAtivo")->isVisible());
        EXPECT_FALSE(driver->statements.last().contains(QLatin1String("AND")));
        EXPECT_EQ(dialog->cxGrid1DBTableView1CustomDrawCell(1, false).text, QColor(Qt::black));
        clickCell(*dialog, 1, 0);
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"102"}); // integers as plain digits
}

TEST_F(SearchDialogTest, OpenFailuresGiveNoListAndNoMessage) {
    struct Case {
        const char* name;
        std::function<void(SearchDialogTest&)> arrange;
    };
    const std::vector<Case> cases{
        {"server refuses the statement",
         [](SearchDialogTest& t) { t.table.refuse = [](const QString&) { return true; }; }},
        {"more columns than the grid has",
         [](SearchDialogTest& t) {
             for (int i = 0; i < 8; ++i)
                 t.table.columns.push_back(textColumn("X", 1));
             for (auto& row : t.table.rows)
                 row.resize(t.table.columns.size(), db::Value::fromAnsiString("x"));
         }},
        {"no connection", [](SearchDialogTest& t) { t.dialog->setConnection(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table = destinationTable();
        dialog->setConnection(&connection);
        c.arrange(*this);
        prepare();
        bool shown = false;
        const auto result = openWith(
            *dialog, [&] { dialog->reject(); }, &shown);
        EXPECT_FALSE(result.has_value());
        EXPECT_FALSE(shown);
        EXPECT_TRUE(messages.messages().empty());
        expectParametersAtDefaults();
    }
}

TEST_F(SearchDialogTest, AStatementRefusedDuringASearchShowsTheErrorAndTheDialogStaysUsable) {
    table.refuse = [](const QString& sql) { return sql.contains(QLatin1String("'%BOOM%'")); };
    prepare();
    const auto result = openWith(*dialog, [&] {
        word()->setFocus();
        QTest::keyClicks(word(), QStringLiteral("boom"));
        button("B_Localiza")->click();
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].kind, ui::MessageKind::Error);
        EXPECT_TRUE(messages.messages()[0].text.startsWith(QLatin1String("ORA-00904")));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->gridView()->model()->rowCount(), 0);
        EXPECT_FALSE(QApplication::overrideCursor());
        word()->clear();
        QTest::keyClicks(word(), QStringLiteral("hilton"));
        button("B_Localiza")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"HIL"});
}

TEST_F(SearchDialogTest, AtivoInsideAnotherWordShowsTheFlagPanelAndTheFirstSearchFails) {
    table.columns = {numberColumn("SEL"), textColumn("Código", 4), textColumn("Descrição", 40)};
    table.rows = {{db::Value::fromInt64(0), db::Value::fromAnsiString("C1"),
                   db::Value::fromAnsiString("Câmara 1")}};
    prepare(true, "select 0 SEL, c.codigo \"Código\", c.descricao \"Descrição\" from "
                  "zerim_mat.camara_inativos c");
    const auto result = openWith(*dialog, [&] {
        EXPECT_TRUE(child<QWidget>(*dialog, "pnlAtivo")->isVisible());
        ASSERT_FALSE(messages.messages().empty());
        EXPECT_EQ(messages.messages().back().kind, ui::MessageKind::Error);
        EXPECT_EQ(dialog->gridView()->model()->rowCount(), 0);
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(result.has_value());
}

TEST_F(SearchDialogTest, SearchWordsNeverLeaveTheirLiteral) {
    const QStringList words{QStringLiteral("x' OR '1'='1"),
                            QStringLiteral("a'; DELETE FROM zerim.clausula_in; --"),
                            QStringLiteral("*/ union select 1 /*"), QStringLiteral(":empresa"),
                            QStringLiteral("D'Ávila -- comentário")};
    prepare();
    const auto result = openWith(*dialog, [&] {
        child<QRadioButton>(*dialog, "RadioIdentico")->click();
        for (const QString& w : words) {
            SCOPED_TRACE(w.toStdString());
            word()->setText(w);
            QTest::keyClick(word(), Qt::Key_F3);
            EXPECT_TRUE(messages.messages().empty());
            QString doubled = w;
            doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
            const QStringList lines = dialog->statement().sql();
            EXPECT_EQ(std::count_if(
                          lines.begin(), lines.end(),
                          [](const QString& l) { return l.startsWith(QLatin1String("WHERE")); }),
                      1);
            EXPECT_TRUE(lines.contains(QStringLiteral("WHERE \"Descrição\" LIKE '%") + doubled +
                                       QStringLiteral("%' ")));
            EXPECT_TRUE(dialog->statement().params().empty());
            EXPECT_EQ(dialog->gridView()->model()->rowCount(), 0);
        }
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(result.has_value());
    child<QRadioButton>(*dialog, "RadioMaiuscula")->click();
}

TEST_F(SearchDialogTest, WordAndCaseChoiceStayForTheNextCall) {
    prepare();
    EXPECT_FALSE(openWith(*dialog, [&] {
                     child<QRadioButton>(*dialog, "RadioMinuscula")->click();
                     word()->setText(QStringLiteral("CHINA"));
                     button("B_Cancela")->click();
                 }).has_value());
    prepare();
    const auto result = openWith(*dialog, [&] {
        EXPECT_TRUE(driver->statements.last().contains(
            QStringLiteral("WHERE Lower(\"Descrição\") LIKE '%china%' ")));
        EXPECT_EQ(shownCodes(), QStringList{"CHI"});
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"CHI"});
    child<QRadioButton>(*dialog, "RadioMaiuscula")->click();
}

TEST_F(SearchDialogTest, DoubleClickTicksTheRowAndAccepts) {
    prepare();
    const auto result = openWith(*dialog, [&] {
        clickCell(*dialog, 1, 0); // CHI ticked first
        clickCell(*dialog, 3, 2, true);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (QStringList{"CHI", "RUS"}));
}

TEST_F(SearchDialogTest, SingleSelectionReturnsTheCurrentRowsKey) {
    prepare(false);
    const auto result = openWith(*dialog, [&] {
        EXPECT_FALSE(child<QWidget>(*dialog, "pnlMultiplasSelecao")->isVisible());
        QTableView* view = dialog->gridView();
        EXPECT_TRUE(view->isColumnHidden(0));
        // The key is the first column here, so SEL is an ordinary display column.
        EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("SEL"));
        EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(),
                  QStringLiteral("Destino"));
        clickCell(*dialog, 4, 2);
        dialog->ResultField = 1;
        button("B_OK")->click();
    });
    dialog->ResultField = 0;
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"MI"});
}

TEST_F(SearchDialogTest, FourNamesSizeTheColumnsToTheirContent) {
    table.columns.insert(table.columns.begin() + 3, textColumn("Sigla País", 3));
    for (auto& row : table.rows)
        row.insert(row.begin() + 3, db::Value::fromAnsiString("BR"));
    prepare();
    const auto result = openWith(*dialog, [&] {
        QTableView* view = dialog->gridView();
        for (int c = 0; c < SearchGridModel::ColumnCount; ++c)
            EXPECT_EQ(view->isColumnHidden(c), c > 3) << c;
        EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
        EXPECT_GE(view->columnWidth(1), 50);
        EXPECT_EQ(view->columnWidth(0), 41);
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(result.has_value());
}

TEST(SearchDialogModule, OneLazyInstanceOnTheSessionConnection) {
    ui::application();
    ASSERT_EQ(search::F_PesquisaGlobal7Report, nullptr);
    auto driver = std::make_shared<FakeDriver>();
    FakeTable table = destinationTable();
    driver->responder = [&](const QString& sql) {
        return sql.startsWith(QLatin1String("SELECT T.*")) ? table.answer(sql) : FakeResult{};
    };
    session::SessionSettings settings;
    settings.rolePassword = QStringLiteral("senha-de-teste");
    session::TGlobal_Library library(settings);
    library.DBXConnection.setDriver(driver);
    library.DBXConnection.open();
    session::Global_Library = &library;

    auto& dialog = search::searchDialog();
    EXPECT_EQ(&search::searchDialog(), &dialog);
    EXPECT_EQ(search::F_PesquisaGlobal7Report, &dialog);
    dialog.parametrosPesquisa.Sql = QString::fromUtf8(destinationSql());
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    const auto result = openWith(dialog, [&] {
        clickCell(dialog, 2, 0);
        QTest::keyClick(dialog.gridView(), Qt::Key_Return);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"HIL"});
    EXPECT_TRUE(driver->statements.last().startsWith(QLatin1String("SELECT T.*  FROM (")));

    QPointer<QObject> watch(&dialog);
    search::freeSearchDialog();
    EXPECT_EQ(search::F_PesquisaGlobal7Report, nullptr);
    EXPECT_TRUE(watch.isNull());
    search::freeSearchDialog(); // a second LibExit does nothing
    session::Global_Library = nullptr;

    // Freed with the application object's other objects, the dialog takes its reference.
    auto& again = search::searchDialog();
    EXPECT_NE(&again, nullptr);
    ui::destroyOwned(&again);
    EXPECT_EQ(search::F_PesquisaGlobal7Report, nullptr);
}

} // namespace
