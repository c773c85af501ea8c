#include "DialogHarness.h"
#include "FakeServer.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace searchtest;

// The active destinations in the data set's order (the first list of every call).
QStringList ActiveCodes() {
    return {"UE", "CHI", "HIL", "RUS", "MI", "EUA", "CHL", "EGI"};
}

// The dialog driven from the keyboard, and what it keeps between calls.
class SearchKeys : public ::testing::Test {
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

    void prepare(bool multi = true, const QString& titulo = {},
                 const char* sql = destinationSql()) {
        dialog->parametrosPesquisa.Sql = QString::fromUtf8(sql);
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
        dialog->parametrosPesquisa.Titulo = titulo;
    }

    QLineEdit* word() const { return child<QLineEdit>(*dialog, "Word_Search"); }
    QStringList shownCodes() const { return shownColumn(*dialog, 1); }
    QStringList searchFields() const {
        auto* fields = child<QComboBox>(*dialog, "ComboBox1");
        QStringList items;
        for (int i = 0; i < fields->count(); ++i)
            items << fields->itemText(i);
        return items;
    }

    FakeTable table = destinationTable();
    std::shared_ptr<FakeDriver> driver;
    db::Connection connection;
    ui::MessageRecorder messages;
    std::unique_ptr<TF_PesquisaGlobal7Report> dialog;
};

TEST_F(SearchKeys, SpaceTicksTheCurrentRowAndTheBarHasKeys) {
    prepare();
    const auto result = openWith(*dialog, [&] {
        QTableView* grid = dialog->gridView();
        QTest::keyClick(word(), Qt::Key_Tab); // from the word straight to the rows
        ASSERT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Space); // UE
        QTest::keyClick(grid, Qt::Key_Down);  // CHI
        QTest::keyClick(grid, Qt::Key_Down);  // HIL
        QTest::keyClick(grid, Qt::Key_Space); // HIL
        QTest::keyClick(grid, Qt::Key_Down);  // RUS
        QTest::keyClick(grid, Qt::Key_Space); // RUS
        QTest::keyClick(grid, Qt::Key_Space); // RUS again: unticked
        QTest::keyClick(grid, Qt::Key_Return);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (QStringList{"UE", "HIL"}));

    struct BarKey {
        Qt::Key key;
        QStringList expected;
    };
    for (const BarKey& k : {BarKey{Qt::Key_T, ActiveCodes()}, BarKey{Qt::Key_N, {}}}) {
        prepare();
        const auto bulk = openWith(*dialog, [&] {
            QTest::keyClick(dialog->gridView(), Qt::Key_Space); // first row ticked
            QTest::keyClick(dialog->gridView(), k.key, Qt::ControlModifier);
            QTest::keyClick(dialog->gridView(), Qt::Key_Return);
        });
        ASSERT_TRUE(bulk.has_value());
        EXPECT_EQ(*bulk, k.expected);
    }
    prepare();
    const auto inverted = openWith(*dialog, [&] {
        QTest::keyClick(dialog->gridView(), Qt::Key_Space);
        QTest::keyClick(word(), Qt::Key_I, Qt::ControlModifier); // from the search box too
        QTest::keyClick(dialog->gridView(), Qt::Key_Return);
    });
    ASSERT_TRUE(inverted.has_value());
    EXPECT_EQ(*inverted, ActiveCodes().mid(1));
    for (const char* name : {"b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao"}) {
        EXPECT_FALSE(child<QToolButton>(*dialog, name)->accessibleName().isEmpty()) << name;
        EXPECT_TRUE(child<QToolButton>(*dialog, name)->toolTip().contains(QStringLiteral("Ctrl")))
            << name;
    }
}

TEST_F(SearchKeys, TabGoesFromTheWordToTheRowsThenToTheSearchOptions) {
    prepare();
    QStringList order;
    openWith(*dialog, [&] {
        for (int i = 0; i < 5; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        dialog->reject();
    });
    EXPECT_EQ(order, (QStringList{"Word_Search", "cxGrid1DBTableView1", "ComboBox1", "ComboBox2",
                                  "RadioMaiuscula"}));
}

TEST_F(SearchKeys, TheTickShowsOnTheHighlightedRow) {
    prepare();
    openWith(*dialog, [&] {
        QTableView* grid = dialog->gridView();
        grid->setFocus();
        // Count the dark pixels inside the tick box of the highlighted (first) row.
        auto darkInBox = [&] {
            const QImage image = grid->viewport()->grab().toImage();
            QRect cell = grid->visualRect(grid->model()->index(0, 0));
            QRect box(0, 0, 9, 9);
            box.moveCenter(cell.center());
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 96)
                        ++dark;
            return dark;
        };
        EXPECT_EQ(darkInBox(), 0);
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_GE(darkInBox(), 10);
        dialog->reject();
    });
}

TEST_F(SearchKeys, EachPickerKeepsItsOwnWordAndIsTitledByIt) {
    prepare(true, QStringLiteral("Habilitações"));
    openWith(*dialog, [&] {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pesquisa - Habilitações"));
        word()->setText(QStringLiteral("china"));
        child<QRadioButton>(*dialog, "RadioIdentico")->click();
        dialog->reject();
    });
    prepare(true, QStringLiteral("Lotes"));
    openWith(*dialog, [&] {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pesquisa - Lotes"));
        EXPECT_TRUE(word()->text().isEmpty()); // not the destinations' word
        EXPECT_TRUE(child<QRadioButton>(*dialog, "RadioMaiuscula")->isChecked());
        EXPECT_EQ(shownCodes().size(), ActiveCodes().size());
        word()->setText(QStringLiteral("U"));
        dialog->reject();
    });
    prepare(true, QStringLiteral("Habilitações"));
    openWith(*dialog, [&] {
        EXPECT_EQ(word()->text(), QStringLiteral("china"));
        EXPECT_TRUE(child<QRadioButton>(*dialog, "RadioIdentico")->isChecked());
        dialog->reject();
    });
    prepare(true, QStringLiteral("Lotes"));
    openWith(*dialog, [&] {
        EXPECT_EQ(word()->text(), QStringLiteral("U"));
        dialog->reject();
    });
    EXPECT_TRUE(dialog->parametrosPesquisa.Titulo.isEmpty()); // reset with the record
}

TEST_F(SearchKeys, TheDialogOpensCentredOverItsCaller) {
    QWidget caller;
    caller.setGeometry(300, 200, 640, 480);
    caller.show();
    caller.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&caller));
    prepare();
    openWith(*dialog, [&] {
        const QPoint offset = dialog->frameGeometry().center() - caller.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
        dialog->reject();
    });
}

TEST_F(SearchKeys, SingleSelectionKeepsAColumnNamedSelSearchable) {
    prepare(false);
    openWith(*dialog, [&] {
        EXPECT_EQ(searchFields(), (QStringList{"SEL", "Destino", "Descrição"}));
        dialog->reject();
    });
    prepare(true);
    openWith(*dialog, [&] {
        EXPECT_EQ(searchFields(), (QStringList{"Destino", "Descrição"}));
        dialog->reject();
    });
}

TEST_F(SearchKeys, AFailureWhileFillingTheResultReturnsTheListAsItStands) {
    // Accepted, but the statement has no key column: the list was created, then the filling
    // failed. The caller gets that (empty) list, not "cancelled".
    table.columns.resize(1);
    for (auto& row : table.rows)
        row.resize(1);
    prepare(true, {}, "select 0 SEL from zerim_pec.destino_abate");
    const auto result = openWith(*dialog, [&] { dialog->accept(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isEmpty());
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
