#include "forms/TCF_Preview7.h"
#include "platform/reporting/Components.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/Units.h"
#include "report/LayoutOutput.h"
#include "report/WindowControls.h"
#include "report/ppRelatorio.h"
#include "tests/report/window/WindowFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace windowtest;

// A second chamber with its own opening, and a reading without anomalies beside the one
// that has them, so the register has two chamber groups and both cell colours.
void addSecondChamber(plantdb::PlantDatabase& db) {
    db.insert(QStringLiteral("ZERIM_PEC.TIPIFICACAO_GADO"),
              {{QStringLiteral("ID_TIPIFICACAO_GADO"), 1},
               {QStringLiteral("SIGLA"), QStringLiteral("B")},
               {QStringLiteral("DESCRICAO"), QStringLiteral("BOI")},
               {QStringLiteral("GRAXARIA"), 0}});
    db.exec(QStringLiteral("UPDATE ZERIM_PEC__REGISTRO_ABATE SET ID_TIPIFICACAO = 1"));
    db.insert(QStringLiteral("ZERIM_PEC.CONFORMIDADE_DESTINO"),
              {{QStringLiteral("ID_REGISTRO_ABATE"), 101},
               {QStringLiteral("BANDA"), QStringLiteral("A")},
               {QStringLiteral("ID_DESTINO_ABATE"), 2}});
    db.insert(QStringLiteral("ZERIM_MAT.CAMARA"),
              {{QStringLiteral("ID_CAMARA"), 61},
               {QStringLiteral("CODIGO_CAMARA"), 7},
               {QStringLiteral("NUMERO_CAMARA"), 2},
               {QStringLiteral("DESCRICAO"), QStringLiteral("RESFRIAMENTO 2")},
               {QStringLiteral("ATIVO"), 1},
               {QStringLiteral("TIPO_CAMARA"), QStringLiteral("C")}});
    db.insert(
        QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA"),
        {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 51},
         {QStringLiteral("ID_CAMARA"), 61},
         {QStringLiteral("ID_LINHA_PRODUCAO"), 70},
         {QStringLiteral("DATA_ABATE"), QDate(2026, 12, 15)},
         {QStringLiteral("DATA_FECHAMENTO_CAMARA"), QDateTime(QDate(2026, 12, 15), QTime(8, 30))},
         {QStringLiteral("DATA_ABERTURA_CAMARA"), QDateTime(QDate(2026, 12, 16), QTime(11, 0))},
         {QStringLiteral("MATURACAO"), 1}});
    struct Item {
        int id, opening, record, side;
        double ph;
    };
    for (const Item& i : {Item{2, 50, 101, 1, 5.61}, Item{3, 51, 101, 2, 5.9}})
        db.insert(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"),
                  {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA_ITEM"), i.id},
                   {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), i.opening},
                   {QStringLiteral("ID_REGISTRO_ABATE"), i.record},
                   {QStringLiteral("BANDA"), i.side},
                   {QStringLiteral("VALOR_PH"), i.ph},
                   {QStringLiteral("ID_DESTINO_ABATE"), 2}});
}

QStringList textsOn(const rpt::Document& doc, int page) {
    QStringList out;
    const auto held = doc.page(page);
    for (const rpt::PageItem& item : held->items)
        if (item.kind == rpt::ItemKind::Text)
            out << doc.resolveText(*held, item);
    return out;
}

bool inside(const rpt::PageItem& text, const rpt::PageItem& rect) {
    return text.x >= rect.x && text.x + text.w <= rect.x + rect.w + 1 && text.y > rect.y &&
           text.y <= rect.y + rect.h;
}

class Layout : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        report::registerLayoutOutput();
        addSecondChamber(session.plant.db());
        session.sync(session.block());
    }

    // The window's own view staging with no list filter, then the register of it.
    rpt::Document& generate(report::RelatorioLayout& layout) {
        window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
        window->DBLookupComboBoxLinha->setKeyValue(70);
        window->B_Visualiza->click();
        return layout.ppRelatorio.generate();
    }
};

TEST_F(Layout, ChambersStartPagesAndAnomaliesPrintRed) {
    show();
    window->ImprimiDataEmissao = true;
    report::RelatorioLayout layout(*window);
    rpt::Document& doc = generate(layout);
    ASSERT_EQ(window->DataSets.cds_Relatorio.recordCount(), 2);
    ASSERT_EQ(doc.pageCount(), 2);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList texts = textsOn(doc, p);
        EXPECT_TRUE(texts.contains(QStringLiteral("Registro de pH em Meias Carcaças"))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("R10"))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("Página %1 de 2").arg(p + 1))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("Emissão:"))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("VERDALIS Software"))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("<Todas>"))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("Total de Meias Carcaças"))) << p;
    }
    EXPECT_TRUE(textsOn(doc, 0).contains(QStringLiteral("1 - RESFRIAMENTO 1")));
    EXPECT_FALSE(textsOn(doc, 0).contains(QStringLiteral("2 - RESFRIAMENTO 2")));
    EXPECT_TRUE(textsOn(doc, 1).contains(QStringLiteral("2 - RESFRIAMENTO 2")));
    EXPECT_TRUE(textsOn(doc, 1).contains(QStringLiteral("Motivo Desclassificações")));

    // Chamber 1 has one reading with anomalies and one without: one red cell with white
    // text, and the other cell white again with black text.
    const auto first = doc.page(0);
    const auto& items = first->items;
    std::vector<rpt::PageItem> red, white;
    for (const rpt::PageItem& i : items)
        if (i.kind == rpt::ItemKind::Rect && (i.flags & rpt::PageItem::HasFill) &&
            i.w == rpt::mm(55.8)) {
            if (i.fill == QColor(Qt::red).rgb())
                red.push_back(i);
            else if (i.fill == QColor(Qt::white).rgb())
                white.push_back(i);
        }
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(white.size(), 1u);
    int whiteTexts = 0, blackTexts = 0;
    for (const rpt::PageItem& i : items) {
        if (i.kind != rpt::ItemKind::Text)
            continue;
        if (inside(i, red[0])) {
            EXPECT_EQ(i.color, QColor(Qt::white).rgb()) << i.text.toStdString();
            ++whiteTexts;
        } else if (inside(i, white[0])) {
            EXPECT_EQ(i.color, QColor(Qt::black).rgb()) << i.text.toStdString();
            ++blackTexts;
        }
    }
    EXPECT_GT(whiteTexts, 0);
    EXPECT_GT(blackTexts, 0);
}

TEST_F(Layout, EmissionFlagOffHidesTheDateButNotUserOrPage) {
    show();
    window->ImprimiDataEmissao = false;
    report::RelatorioLayout layout(*window);
    // A logo that cannot be read leaves the box empty; the report still prints.
    rpt::Document& doc = generate(layout);
    ASSERT_GT(doc.pageCount(), 0);
    const QStringList texts = textsOn(doc, 0);
    EXPECT_FALSE(texts.contains(QStringLiteral("Emissão:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Usuario:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Página 1 de %1").arg(doc.pageCount())));
    EXPECT_EQ(layout.ppImage1->tag(), 1);
}

TEST_F(Layout, ExportsAPdf) {
    show();
    window->ImprimiDataEmissao = true;
    report::RelatorioLayout layout(*window);
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->DBLookupComboBoxLinha->setKeyValue(70);
    window->B_Visualiza->click();
    QTemporaryDir dir;
    const QString target = qEnvironmentVariableIsSet("R10_LAYOUT_PDF")
                               ? qEnvironmentVariable("R10_LAYOUT_PDF")
                               : dir.filePath(QStringLiteral("r10.pdf"));
    rpt::PrintSettings settings;
    settings.toFile = true;
    settings.fileType = rpt::FileType::Pdf;
    settings.fileName = target;
    layout.ppRelatorio.print(settings);
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

} // namespace

namespace {

// The output a new window takes shows the register in the preview window.
TEST_F(Layout, TheWindowsDefaultOutputPreviewsTheRegister) {
    window->setReportOutput(nullptr);
    window->ImprimiDataEmissao = true;
    show();
    window->cxDateEditDataAbate->setDate(QDate(2026, 12, 15));
    window->DBLookupComboBoxLinha->setKeyValue(70);
    int pages = -1;
    bool seen = false;
    int polls = 0;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<forms::TCF_Preview7*>(QApplication::activeModalWidget());
        if (!preview) {
            if (++polls > 250)
                closer.stop(); // never shown: the assertions below report it
            return;
        }
        seen = true;
        if (preview->Executed || ++polls > 250) {
            const rpt::Report* shown = preview->ppViewer1->Report();
            if (shown && shown->document())
                pages = shown->document()->pageCount();
            closer.stop();
            preview->reject();
        }
    });
    closer.start();
    window->B_Visualiza->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(pages, 2);
}

} // namespace

namespace {

// Readings of one chamber that fill both columns of a page go on to the next page, under
// the chamber header printed again.
TEST_F(Layout, ALongChamberRepeatsItsHeaderOnTheNextPage) {
    auto& db = session.plant.db();
    for (int n = 0; n < 90; ++n) {
        db.insert(QStringLiteral("ZERIM_PEC.REGISTRO_ABATE"),
                  {{QStringLiteral("ID_REGISTRO_ABATE"), 200 + n},
                   {QStringLiteral("ID_LOTE_ABATE"), 40},
                   {QStringLiteral("CODIGO_EMPRESA"), 1},
                   {QStringLiteral("SEQUENCIA_ABATE"), 10 + n},
                   {QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("EX")},
                   {QStringLiteral("ID_TIPIFICACAO"), 1}});
        db.insert(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"),
                  {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA_ITEM"), 100 + n},
                   {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 51},
                   {QStringLiteral("ID_REGISTRO_ABATE"), 200 + n},
                   {QStringLiteral("BANDA"), 1},
                   {QStringLiteral("VALOR_PH"), 5.5 + n / 100.0},
                   {QStringLiteral("ID_DESTINO_ABATE"), 2}});
    }
    session.sync(session.block());
    show();
    report::RelatorioLayout layout(*window);
    int lotQueries = 0;
    session.connection().onStatement = [&](const QString& sql) {
        lotQueries += sql.contains(QStringLiteral("DISTINCT T.LOTE"));
    };
    rpt::Document& doc = generate(layout);
    session.connection().onStatement = nullptr;
    ASSERT_GE(doc.pageCount(), 3);
    // One lot query per opening: a continuation page prints the lots already read.
    EXPECT_EQ(lotQueries, 2);
    const QString second = QStringLiteral("2 - RESFRIAMENTO 2");
    for (int p = 1; p < doc.pageCount(); ++p) {
        const QStringList texts = textsOn(doc, p);
        EXPECT_TRUE(texts.contains(second)) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("Identificação dos Lotes:"))) << p;
        int lotsInGrid = 0;
        for (const auto held = doc.page(p); const rpt::PageItem& i : held->items)
            lotsInGrid += i.kind == rpt::ItemKind::Text && i.x > rpt::mm(6.35 + 231) &&
                          i.text == QStringLiteral("3");
        EXPECT_EQ(lotsInGrid, 1) << p;
        EXPECT_TRUE(
            texts.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(doc.pageCount())))
            << p;
    }
    // The first page of the long chamber is full: its column header tops both columns.
    EXPECT_EQ(textsOn(doc, 1).count(QStringLiteral("Conforme Para")), 2);
    // The totals and the reasons come once, at the chamber's end.
    EXPECT_FALSE(textsOn(doc, 1).contains(QStringLiteral("Total de Meias Carcaças")));
    EXPECT_TRUE(
        textsOn(doc, doc.pageCount() - 1).contains(QStringLiteral("Total de Meias Carcaças")));
    // For a look at the continuation pages (this drops the document above).
    if (qEnvironmentVariableIsSet("R10_LAYOUT_LONG_PDF")) {
        rpt::PrintSettings settings;
        settings.toFile = true;
        settings.fileName = qEnvironmentVariable("R10_LAYOUT_LONG_PDF");
        layout.ppRelatorio.print(settings);
    }
}

} // namespace

namespace {

// Two openings of one chamber print two readings tables under one chamber header; the
// footer's totals and legend are those of the second (a matured one here).
TEST_F(Layout, TheChamberFooterBelongsToItsLastOpening) {
    auto& db = session.plant.db();
    db.insert(
        QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA"),
        {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 52},
         {QStringLiteral("ID_CAMARA"), 60},
         {QStringLiteral("ID_LINHA_PRODUCAO"), 70},
         {QStringLiteral("DATA_ABATE"), QDate(2026, 12, 15)},
         {QStringLiteral("DATA_FECHAMENTO_CAMARA"), QDateTime(QDate(2026, 12, 15), QTime(9, 0))},
         {QStringLiteral("DATA_ABERTURA_CAMARA"), QDateTime(QDate(2026, 12, 16), QTime(12, 0))},
         {QStringLiteral("MATURACAO"), 1}});
    db.insert(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"),
              {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA_ITEM"), 9},
               {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 52},
               {QStringLiteral("ID_REGISTRO_ABATE"), 101},
               {QStringLiteral("BANDA"), 1},
               {QStringLiteral("VALOR_PH"), 5.8},
               {QStringLiteral("ID_DESTINO_ABATE"), 2}});
    session.sync(session.block());
    show();
    report::RelatorioLayout layout(*window);
    rpt::Document& doc = generate(layout);
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList first = textsOn(doc, 0);
    EXPECT_EQ(first.count(QStringLiteral("1 - RESFRIAMENTO 1")), 1);
    EXPECT_EQ(first.count(QStringLiteral("Conforme Para")), 2);
    EXPECT_EQ(first.count(QStringLiteral("Total de Meias Carcaças")), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("pH Aceito Maturacao")));
}

// Without a reason code staged the register ends without the reasons table, and a lot
// numbered 0 leaves its cell of the chamber's lot grid blank.
TEST_F(Layout, NoReasonsNoReasonsTableAndLotZeroIsBlank) {
    auto& db = session.plant.db();
    db.exec(QStringLiteral("DELETE FROM ZERIM_PEC__HISTORICO_ANOMALIA"));
    db.exec(
        QStringLiteral("UPDATE ZERIM_PEC__LOTE_ABATE SET SEQUENCIA = 0 WHERE ID_LOTE_ABATE = 40"));
    session.sync(session.block());
    show();
    report::RelatorioLayout layout(*window);
    rpt::Document& doc = generate(layout);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(window->DataSets.cdsLegendaAnomalias.isEmpty());
    EXPECT_FALSE(layout.ppSubReport5->isVisible());
    for (int p = 0; p < doc.pageCount(); ++p)
        EXPECT_FALSE(textsOn(doc, p).contains(QStringLiteral("Motivo Desclassificações"))) << p;

    // The lot grid sits at the right of the chamber header, beyond every readings cell of a
    // one-column table; the readings' own lot cells still print the 0.
    int gridZeros = 0, readingZeros = 0;
    for (const auto held = doc.page(0); const rpt::PageItem& i : held->items) {
        if (i.kind != rpt::ItemKind::Text || i.text != QStringLiteral("0"))
            continue;
        if (i.x > rpt::mm(6.35 + 231))
            ++gridZeros;
        else
            ++readingZeros;
    }
    EXPECT_EQ(gridZeros, 0);
    EXPECT_GT(readingZeros, 0);
}

} // namespace

namespace {

// A selection that finds no opening prints no disqualification reasons, even right after a
// view whose reasons are still staged in the same session: an empty day, a lot list that
// matches nothing.
TEST_F(Layout, AnEmptySelectionPrintsNoReasonsOfTheViewBefore) {
    show();
    report::RelatorioLayout layout(*window);
    const QString reasons = QStringLiteral("Motivo Desclassificações");
    struct Empty {
        const char* name;
        QDate day;
        const char* lots;
    };
    for (const Empty& e : {Empty{"empty day", QDate(2026, 12, 16), ""},
                           Empty{"no such lot", QDate(2026, 12, 15), "999"}}) {
        SCOPED_TRACE(e.name);
        window->edtLote->setPlainText(QString());
        rpt::Document& before = generate(layout);
        ASSERT_TRUE(textsOn(before, before.pageCount() - 1).contains(reasons));

        window->cxDateEditDataAbate->setDate(e.day);
        window->edtLote->setPlainText(QString::fromLatin1(e.lots));
        window->B_Visualiza->click();
        ASSERT_TRUE(window->DataSets.cds_Relatorio.isEmpty());
        rpt::Document& after = layout.ppRelatorio.generate();
        EXPECT_FALSE(layout.ppSubReport5->isVisible());
        for (int p = 0; p < after.pageCount(); ++p) {
            EXPECT_FALSE(textsOn(after, p).contains(reasons)) << p;
            EXPECT_FALSE(textsOn(after, p).contains(QStringLiteral("Total"))) << p;
        }
    }
}

} // namespace

namespace {

// "Total Horas" of an opening closed and opened at the same moment prints blank; another
// chamber's span still prints.
TEST_F(Layout, AZeroHourSpanPrintsBlank) {
    session.plant.db().exec(
        QStringLiteral("UPDATE ZERIM_PEC__HISTORICO_ABERTURA_CAMARA SET DATA_ABERTURA_CAMARA = "
                       "DATA_FECHAMENTO_CAMARA WHERE ID_HISTORICO_ABERTURA_CAMARA = 51"));
    session.sync(session.block());
    show();
    report::RelatorioLayout layout(*window);
    rpt::Document& doc = generate(layout);
    ASSERT_EQ(doc.pageCount(), 2);
    const QRegularExpression hours(QStringLiteral("^\\d+:\\d\\d$"));
    EXPECT_EQ(textsOn(doc, 0).filter(hours).size(), 1);
    EXPECT_TRUE(textsOn(doc, 1).contains(QStringLiteral("Total Horas:")));
    EXPECT_EQ(textsOn(doc, 1).filter(hours), QStringList());
}

} // namespace

namespace {

// A 15-digit SISBOV number stays whole inside its cell, and a long status of the chamber's
// totals wraps inside its column instead of printing over its quantity.
TEST_F(Layout, LongTextsStayInsideTheirCells) {
    auto& db = session.plant.db();
    const QString sisbov = QStringLiteral("105123456789012");
    const QString status = QStringLiteral("CONDENAÇÃO TOTAL PELO SIF - DESTINO GRAXARIA");
    db.exec(QStringLiteral("UPDATE ZERIM_PEC__DIA SET NUMERO_DIA = %1").arg(sisbov));
    db.exec(QStringLiteral("UPDATE ZERIM_PEC__REGISTRO_ABATE SET NUMERO_BRINCO = %1").arg(sisbov));
    db.exec(QStringLiteral("UPDATE ZERIM_PEC__TIPIFICACAO_GADO SET GRAXARIA = 1, "
                           "MOTIVO_DESCLASSIFICACAO = '%1'")
                .arg(status));
    session.sync(session.block());
    show();
    report::RelatorioLayout layout(*window);
    rpt::Document& doc = generate(layout);
    ASSERT_EQ(doc.pageCount(), 2);
    const auto first = doc.page(0);
    const auto& items = first->items;

    // Each SISBOV text lies inside the 19.8 mm cell around its baseline.
    int numbers = 0;
    for (const rpt::PageItem& t : items) {
        if (t.kind != rpt::ItemKind::Text || t.text != sisbov)
            continue;
        ++numbers;
        bool inCell = false;
        for (const rpt::PageItem& r : items)
            inCell |= r.kind == rpt::ItemKind::Rect && r.w == rpt::mm(19.8) && r.y < t.y &&
                      t.y <= r.y + r.h && t.x >= r.x && t.x + t.w <= r.x + r.w;
        EXPECT_TRUE(inCell) << t.x << " " << t.w;
    }
    EXPECT_EQ(numbers, 2);

    // The totals' status column runs from the margin to the rule at 41.5 mm: the status
    // prints on lines inside it, and all of it.
    const int left = rpt::mm(6.35), rule = rpt::mm(6.35 + 41.5);
    QStringList lines;
    for (const rpt::PageItem& t : items) {
        if (t.kind != rpt::ItemKind::Text || t.x >= rule || !status.contains(t.text) ||
            t.text.size() < 3)
            continue;
        lines << t.text;
        EXPECT_GE(t.x, left) << t.text.toStdString();
        EXPECT_LE(t.x + t.w, rule) << t.text.toStdString();
    }
    EXPECT_GE(lines.size(), 2);
    EXPECT_EQ(lines.join(QLatin1Char(' ')), status);
    // For a look at the cells (this drops the document above).
    if (qEnvironmentVariableIsSet("R10_LAYOUT_FIT_PDF")) {
        rpt::PrintSettings settings;
        settings.toFile = true;
        settings.fileName = qEnvironmentVariable("R10_LAYOUT_FIT_PDF");
        layout.ppRelatorio.print(settings);
    }
}

} // namespace
