// The search dialog on the embedded plant database, with the report's three picker
// statements, through the module's one connection.
#include "DialogHarness.h"
#include "plantdb/PlantDatabase.h"
#include "plantdb/PlantDbDriver.h"
#include "platform/db/Connection.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "report/PickerStatements.h"
#include "search/PesquisaGlobal.h"
#include "session/DatabaseRoutines.h"
#include "session/GlobalLibrary.h"
#include "session/TGlobal_Library.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace searchtest;

const QDate SlaughterDay(2026, 3, 10);
constexpr int Company = 1;

// Active destinations of type 'P' in priority order, as the demo plant has them.
const QStringList ActiveDestinations{"HLT", "UE", "CHL", "CHN", "RUS", "HALAL", "LG", "MI", "DOE"};

class PlantDbSearchTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        ui::application();
        // As the module's load sets it: the chamber picker writes its date this way.
        auto& formats = db::FormatSettings::instance();
        formats.resetFromLocale();
        formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        plantdb::CreateOptions options;
        options.userName = QStringLiteral("PCP");
        options.userPassword = QStringLiteral("Pesquisa-Teste#1");
        options.rolePassword = QStringLiteral("Papel-Teste#2");
        options.kdfIterations = 1000;
        plantdb::DemoOptions demo;
        demo.lastDay = SlaughterDay;
        demo.days = 1;
        demo.animalsPerDay = 160;
        demo.chambers = 3;
        options.demo = demo;
        const QString path = dir->filePath(QStringLiteral("plant.db"));
        plantdb::createPlantDatabase(path, options);
        // A destination whose name holds a quote, listed last by its priority.
        plantdb::PlantDatabase::open(path, options.kdfIterations)
            .insert(QStringLiteral("ZERIM_PEC.DESTINO_ABATE"),
                    {{QStringLiteral("ID_DESTINO_ABATE"), 90},
                     {QStringLiteral("SIGLA"), QStringLiteral("DOE")},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("MERCADO D'OESTE")},
                     {QStringLiteral("TIPO_DESTINO"), QStringLiteral("P")},
                     {QStringLiteral("ATIVO"), 1},
                     {QStringLiteral("PRIORIDADE"), 90}});

        session::SessionSettings settings;
        settings.roleName = options.roleName;
        settings.rolePassword = options.rolePassword;
        library = std::make_unique<session::TGlobal_Library>(settings);
        auto& c = library->DBXConnection;
        c.setDriver(std::make_shared<plantdb::PlantDbDriver>());
        c.params().set(QStringLiteral("Database"), plantdb::plantDbUri(path));
        c.params().set(QStringLiteral("User_Name"), options.userName);
        c.params().set(QStringLiteral("Password"), options.userPassword);
        c.params().set(QStringLiteral("DEFAULT COMPANY"), QString::number(Company));
        c.open();
        session::Global_Library = library.get();
    }

    static void TearDownTestSuite() {
        search::freeSearchDialog();
        session::Global_Library = nullptr;
        library.reset();
        dir.reset();
    }

    void SetUp() override {
        dialog = &search::searchDialog();
        word()->clear();
        child<QRadioButton>(*dialog, "RadioMaiuscula")->click();
        session::LimparClausulaIn(1);
        session::LimparClausulaIn(3);
        session::LimparClausulaIn(4);
    }

    void pick(const QString& sql) {
        dialog->parametrosPesquisa.Sql = sql;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    }

    QLineEdit* word() const { return child<QLineEdit>(*dialog, "Word_Search"); }
    QToolButton* button(const char* name) const { return child<QToolButton>(*dialog, name); }
    QStringList shownKeys() const { return shownColumn(*dialog, 1); }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<session::TGlobal_Library> library;
    ui::MessageRecorder messages;
    search::TF_PesquisaGlobal7Report* dialog = nullptr;
};

TEST_F(PlantDbSearchTest, DestinationPickerListsActiveDestinationsAndSearches) {
    pick(report::destinoPickerSql());
    const auto result = openWith(*dialog, [&] {
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_EQ(shownKeys(), ActiveDestinations);
        // Upper-case mode changes only a to z: a typed "ã" finds no upper-cased "Ã".
        word()->setText(QStringLiteral("união"));
        QTest::keyClick(word(), Qt::Key_F3);
        EXPECT_TRUE(shownKeys().isEmpty());
        word()->setText(QStringLiteral("UNIÃO"));
        QTest::keyClick(word(), Qt::Key_F3); // two rows: the action ends, the dialog stays
        EXPECT_EQ(shownKeys(), (QStringList{"HLT", "UE"}));
        word()->setText(QStringLiteral("hilton"));
        QTest::keyClick(word(), Qt::Key_Return); // one row: accepted at once
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"HLT"});
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PlantDbSearchTest, DestinationsAlreadyStagedAreNotOffered) {
    session::GravarClausulaIn(3, db::Value::fromString(QStringLiteral("UE")));
    session::GravarClausulaIn(3, db::Value::fromString(QStringLiteral("MI")));
    pick(report::destinoPickerSql());
    const auto result = openWith(*dialog, [&] {
        EXPECT_EQ(shownKeys(), (QStringList{"HLT", "CHL", "CHN", "RUS", "HALAL", "LG", "DOE"}));
        button("b_SelecionarTodos")->click();
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (QStringList{"HLT", "CHL", "CHN", "RUS", "HALAL", "LG", "DOE"}));
}

TEST_F(PlantDbSearchTest, TheFlagBoxesFilterOnTheServer) {
    pick(report::destinoPickerSql());
    const auto result = openWith(*dialog, [&] {
        QTest::mouseClick(child<QCheckBox>(*dialog, "chkInativos"), Qt::LeftButton);
        EXPECT_EQ(shownKeys().size(), ActiveDestinations.size() + 1);
        EXPECT_TRUE(shownKeys().contains(QStringLiteral("EUA")));
        QTest::mouseClick(child<QCheckBox>(*dialog, "chkAtivos"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()); // one row after a flag click: still open
        EXPECT_EQ(shownKeys(), QStringList{"EUA"});
        EXPECT_EQ(dialog->cxGrid1DBTableView1CustomDrawCell(0, false).text, QColor(255, 0, 0));
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"EUA"});
}

TEST_F(PlantDbSearchTest, HostileSearchWordsAreMatchedLiterallyByTheServer) {
    const QStringList words{
        QStringLiteral("x' OR '1'='1"), QStringLiteral("'; DELETE FROM zerim.clausula_in; --"),
        QStringLiteral("*/ OR 1=1 /*"), QStringLiteral("-- "),
        QStringLiteral(":empresa"),     QStringLiteral("a;b"),
    };
    session::GravarClausulaIn(3, db::Value::fromString(QStringLiteral("LG")));
    pick(report::destinoPickerSql());
    const auto result = openWith(*dialog, [&] {
        for (const QString& w : words) {
            SCOPED_TRACE(w.toStdString());
            word()->setText(w);
            QTest::keyClick(word(), Qt::Key_F3);
            EXPECT_TRUE(messages.messages().empty());
            EXPECT_TRUE(shownKeys().isEmpty());
        }
        // Punctuation that is part of a value is found like any other character.
        word()->setText(QStringLiteral("(HABILITAÇÃO"));
        QTest::mouseClick(child<QCheckBox>(*dialog, "chkInativos"), Qt::LeftButton);
        EXPECT_EQ(shownKeys(), QStringList{"EUA"});
        // A quote too: exactly one row, accepted.
        word()->setText(QStringLiteral("d'oeste"));
        QTest::keyClick(word(), Qt::Key_F3);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"DOE"});
    // Nothing was deleted: the staged row is still there, so LG is still excluded.
    pick(report::destinoPickerSql());
    const auto again = openWith(*dialog, [&] {
        word()->clear();
        QTest::keyClick(word(), Qt::Key_F3);
        EXPECT_FALSE(shownKeys().contains(QStringLiteral("LG")));
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(again.has_value());
}

TEST_F(PlantDbSearchTest, LotPickerReturnsLotNumbersInDataSetOrder) {
    const QString sql =
        report::lotePickerSql(Company, SlaughterDay.toString(QStringLiteral("dd/MM/yyyy")));
    pick(sql);
    QStringList lots;
    const auto result = openWith(*dialog, [&] {
        EXPECT_FALSE(child<QWidget>(*dialog, "pnlAtivo")->isVisible());
        lots = shownKeys();
        ASSERT_GE(lots.size(), 3);
        clickHeader(*dialog, 1);
        clickHeader(*dialog, 1); // highest lot first on screen
        clickCell(*dialog, 0, 0);
        clickCell(*dialog, 1, 0);
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    // The statement orders by lot number; the result follows it, not the grid.
    EXPECT_EQ(*result, lots.mid(lots.size() - 2));
    for (const QString& lot : lots) {
        bool digits = false;
        lot.toLongLong(&digits);
        EXPECT_TRUE(digits) << lot.toStdString();
    }

    // Searching the lot number itself: the first field, "=".
    word()->setText(lots.at(1));
    pick(sql);
    dialog->parametrosPesquisa.DefaultField = 1;
    dialog->parametrosPesquisa.DefaultOperator = 4;
    const auto one = openWith(*dialog, [&] {
        EXPECT_EQ(child<QComboBox>(*dialog, "ComboBox1")->currentText(),
                  QStringLiteral("Sequência"));
        EXPECT_EQ(shownKeys(), QStringList{lots.at(1)}); // shown, not accepted
        button("B_OK")->click();
    });
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(*one, QStringList{lots.at(1)});
}

TEST_F(PlantDbSearchTest, ChamberPickerHasTheFlagPanelAndReturnsChamberCodes) {
    session::GravarClausulaIn(1, db::Value::fromInt32(-1)); // a staged code matching nothing
    pick(report::camaraPickerSql(Company, SlaughterDay));
    QStringList chambers;
    const auto result = openWith(*dialog, [&] {
        EXPECT_TRUE(child<QWidget>(*dialog, "pnlAtivo")->isVisible());
        EXPECT_TRUE(messages.messages().empty());
        chambers = shownKeys();
        ASSERT_GE(chambers.size(), 2);
        clickCell(*dialog, static_cast<int>(chambers.size()) - 1, 0);
        button("B_OK")->click();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{chambers.last()});
    // Staging the listed chambers removes them from the next list.
    for (const QString& code : chambers)
        session::GravarClausulaIn(1, db::Value::fromInt32(code.toInt()));
    pick(report::camaraPickerSql(Company, SlaughterDay));
    const auto none = openWith(*dialog, [&] {
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_TRUE(shownKeys().isEmpty());
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(none.has_value());
}

TEST_F(PlantDbSearchTest, RefusedStatementsGiveNoListOnOpenAndAnErrorBoxWhenSearching) {
    pick(QStringLiteral("select 0 SEL, x.codigo \"Código\" from zerim_pec.tabela_inexistente x"));
    bool shown = true;
    EXPECT_FALSE(openWith(
                     *dialog, [&] { dialog->reject(); }, &shown)
                     .has_value());
    EXPECT_FALSE(shown);
    EXPECT_TRUE(messages.messages().empty());

    // ATIVO appears only in the statement's own WHERE: the flag condition the first search
    // adds names a column T does not have, and the server refuses it.
    pick(QStringLiteral("select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\" from "
                        "zerim_pec.destino_abate d where d.ativo = 1"));
    const auto result = openWith(*dialog, [&] {
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].kind, ui::MessageKind::Error);
        EXPECT_EQ(dialog->gridView()->model()->rowCount(), 0);
        // Both boxes ticked: no flag condition, and the dialog works again.
        QTest::mouseClick(child<QCheckBox>(*dialog, "chkInativos"), Qt::LeftButton);
        EXPECT_EQ(messages.messages().size(), 1u);
        EXPECT_GE(dialog->gridView()->model()->rowCount(), 2);
        button("B_Cancela")->click();
    });
    EXPECT_FALSE(result.has_value());
}

} // namespace
