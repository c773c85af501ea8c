#include "report/ppRelatorio.h"

#include "platform/db/SessionLoss.h"
#include "platform/reporting/Band.h"
#include "platform/reporting/Components.h"
#include "platform/reporting/Units.h"
#include "report/AnomalyRule.h"
#include "report/ReadingColumns.h"
#include "report/RelatorioDataSets.h"
#include "report/ReportSource.h"
#include "session/DatabaseRoutines.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QStringList>
#include <exception>
#include <string_view>

namespace report {

using namespace rpt;

namespace {

const QColor kSilver(192, 192, 192);
const QColor kLightGrey(238, 238, 238);
constexpr double kPageWidth = 284.3; // printable width of a landscape A4 with 6.35 mm margins

template <class Owner>
Label* label(Owner* owner, const QString& name, const QString& caption, double x, double y,
             double w, double h, double size, bool bold = false, HAlign align = HAlign::Left) {
    auto* l = owner->template add<Label>(name);
    l->setCaption(caption);
    l->setBounds(mm(x), mm(y), mm(w), mm(h));
    l->setFont(QStringLiteral("Arial"), size, bold);
    l->setAlignment(align);
    return l;
}

template <class Owner>
DBText* field(Owner* owner, const QString& name, const QString& fieldName, double x, double y,
              double w, double h, double size, HAlign align = HAlign::Left, bool bold = false) {
    auto* t = owner->template add<DBText>(name);
    t->setDataField(fieldName);
    t->setBounds(mm(x), mm(y), mm(w), mm(h));
    t->setFont(QStringLiteral("Arial"), size, bold);
    t->setAlignment(align);
    return t;
}

template <class Owner>
Shape* box(Owner* owner, const QString& name, double x, double y, double w, double h,
           QColor brush = QColor()) {
    auto* s = owner->template add<Shape>(name);
    s->setBounds(mm(x), mm(y), mm(w), mm(h));
    s->setBrushColor(brush);
    return s;
}

Line* rule(Band* band, const QString& name, double x, double y, double w, double h,
           LinePosition position) {
    auto* l = band->add<Line>(name);
    l->setBounds(mm(x), mm(y), mm(w), mm(h));
    l->setPosition(position);
    return l;
}

// The hours come as text ("00:00" for a span of none), which the engine's blank-when-zero
// leaves alone: a text that writes no digit but 0 is a zero.
bool writesZero(const QString& text) {
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            if (c != u'0')
                return false;
            digit = true;
        } else if (!c.isSpace() && c != u':' && c != u',' && c != u'.') {
            return false;
        }
    }
    return digit;
}

} // namespace

RelatorioLayout::RelatorioLayout(ReportSource& source)
    : ppBDEPipeline1(source.dataSets().cds_Relatorio),
      ppBDEPipeline2(source.dataSets().cds_RelatorioItem),
      ppBDEPipeline3(source.dataSets().CDS_Total), ppBDEPipeline4(source.dataSets().CDS_Legenda),
      ppBDEPipeline5(source.dataSets().cds_lotes),
      ppBDEPipeline6(source.dataSets().cdsLegendaAnomalias), source_(source) {
    ppRelatorio.setObjectName(QStringLiteral("ppRelatorio"));
    ppRelatorio.setPageSetup(PageSetup::a4(Orientation::Landscape));
    ppRelatorio.setDataPipeline(&ppBDEPipeline1);
    // Numbers print as the plant's session writes them (',' decimal, '.' group), whatever
    // the workstation's locale: the legend's pH ranges on the same page come formatted by
    // the server under those settings, and one page must not mix "5.74" with "5,50".
    ppRelatorio.setFormatSettings(
        FormatSettings::fromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    // Output to PDF and archive files is allowed with the engine's default file names.
    ppRelatorio.outputOptions() = OutputOptions{};
    ppRelatorio.setBeforePrint([this](QObject* s) { ppRelatorioBeforePrint(s); });
    // The document's title (a PDF's title, a print job's name) names the register and its
    // slaughter date; it is taken when a generation starts, before any band prints.
    QObject::connect(&ppRelatorio, &rpt::Report::generationStarted, &ppRelatorio,
                     [this] { ppRelatorio.pageSetup().documentName = documentTitle(); });

    buildPageHeader();
    buildGroup();
    buildDetail();
    buildPageFooter();
    buildSummary();
}

void RelatorioLayout::buildPageHeader() {
    Band* header = ppRelatorio.addBand(BandType::PageHeader);
    header->setObjectName(QStringLiteral("ppHeaderBand1"));
    header->setHeight(mm(47.6));
    header->setBeforePrint([this](QObject* s) { ppHeaderBand1BeforePrint(s); });

    ppImage1 = header->add<Image>(QStringLiteral("ppImage1"));
    ppImage1->setBounds(0, 0, mm(45), mm(16.4));
    ppImage1->setCenter(true);
    ppImage1->setStretch(true);
    ppImage1->setMaintainAspectRatio(true);
    label(header, QStringLiteral("ppLabel1"), QStringLiteral("Registro de pH em Meias Carcaças"),
          100, 0, kPageWidth - 100, 7, 14, true, HAlign::Right);

    box(header, QStringLiteral("ppShape1"), 0, 18, kPageWidth, 29);
    const char* captions[] = {
        "Linha Produção:", "Data do Abate:", "Habilitação:", "Lote:", "Câmara:", "Situação:"};
    for (int i = 0; i < 6; ++i) {
        const double y = 19.3 + i * 4.4;
        label(header, QStringLiteral("ppLabelCab%1").arg(i + 1), QString::fromUtf8(captions[i]), 1,
              y, 28, 3.6, 8, true, HAlign::Right);
    }
    const auto valueY = [](int i) { return 19.3 + i * 4.4; };
    field(header, QStringLiteral("ppDBTextLinha"), QStringLiteral("DESCRICAO_LINHA"), 30, valueY(0),
          150, 3.6, 8);
    field(header, QStringLiteral("ppDBTextDataAbate"), QStringLiteral("DATA_ABATE"), 30, valueY(1),
          40, 3.6, 8)
        ->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    ppLblProcedencia =
        label(header, QStringLiteral("ppLblProcedencia"), QString(), 30, valueY(2), 150, 3.6, 8);
    ppLblLote = label(header, QStringLiteral("ppLblLote"), QString(), 30, valueY(3), 150, 3.6, 8);
    ppLblCamara =
        label(header, QStringLiteral("ppLblCamara"), QString(), 30, valueY(4), 150, 3.6, 8);
    field(header, QStringLiteral("ppDBTextSituacao"), QStringLiteral("SITUACAO_FILTRO"), 30,
          valueY(5), 60, 3.6, 8);

    auto* sif = field(header, QStringLiteral("ppDBTextSIF"), QStringLiteral("SIF"), 160, 42.2, 100,
                      3.6, 8, HAlign::Right);
    sif->setFont(QStringLiteral("Arial"), 8, false, true);
    sif->setAutoSize(true);
    auto* codeBox =
        box(header, QStringLiteral("ppShape2"), kPageWidth - 19, 38.5, 18, 7.5, kLightGrey);
    codeBox->setPenWidth(0);
    auto* code = label(header, QStringLiteral("ppLabel2"), QStringLiteral("R10"), kPageWidth - 19,
                       38.5, 18, 7.5, 11, true, HAlign::Center);
    code->setVerticalAlignment(VAlign::Center);
}

void RelatorioLayout::buildGroup() {
    Group* group = ppRelatorio.addGroup(QStringLiteral("ID_CAMARA"));
    group->setObjectName(QStringLiteral("ppGroup1"));
    group->setNewPage(true);
    group->setReprintOnSubsequentPage(true);

    Band* gh = group->header();
    gh->setObjectName(QStringLiteral("ppGroupHeaderBand1"));
    gh->setHeight(mm(21.7));
    gh->setStretch(true);
    gh->setBeforePrint([this](QObject* s) { ppGroupHeaderBand1BeforePrint(s); });
    box(gh, QStringLiteral("ppShape3"), 0, 0, kPageWidth, 21.7)->setStretchWithParent(true);
    box(gh, QStringLiteral("ppShape4"), 0, 0, kPageWidth, 5, kSilver);
    label(gh, QStringLiteral("ppLabelCamara"), QStringLiteral("Câmara:"), 1, 0.7, 15, 4, 9, true);
    field(gh, QStringLiteral("ppDBTextCamara"), QStringLiteral("DESCRICAO_CAMARA"), 17, 0.7, 120, 4,
          9, HAlign::Left, true);
    box(gh, QStringLiteral("ppShape5"), kPageWidth - 40.5, 0.5, 40, 4, Qt::black);
    auto* maturacao =
        field(gh, QStringLiteral("ppDBTextMaturacao"), QStringLiteral("DESC_MATURACA"),
              kPageWidth - 40.5, 0.8, 40, 3.6, 9, HAlign::Center, true);
    maturacao->setFontColor(Qt::white);

    const char* dateCaptions[] = {
        "Fechamento:", "Abertura:", "Data Início Coleta:", "Data Final Coleta:"};
    const char* dateFields[] = {"DATA_FECHAMENTO_CAMARA", "DATA_ABERTURA_CAMARA",
                                "DATA_INICIO_COLETA", "DATA_FIM_COLETA"};
    for (int i = 0; i < 4; ++i) {
        const double y = 6 + i * 3.9;
        label(gh, QStringLiteral("ppLabelData%1").arg(i + 1), QString::fromUtf8(dateCaptions[i]), 1,
              y, 30, 3.6, 8, true, HAlign::Right);
        field(gh, QStringLiteral("ppDBTextData%1").arg(i + 1), QString::fromLatin1(dateFields[i]),
              32, y, 35, 3.6, 8)
            ->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    label(gh, QStringLiteral("ppLabelHoras"), QStringLiteral("Total Horas:"), 80, 6 + 3 * 3.9, 22,
          3.6, 8, true, HAlign::Right);
    ppDBTextHoras = field(gh, QStringLiteral("ppDBTextHoras"), QStringLiteral("TOTAL_HORAS"), 103,
                          6 + 3 * 3.9, 20, 3.6, 8);
    ppDBTextHoras->setBlankWhenZero(true);

    label(gh, QStringLiteral("ppLabelCarcacas"), QStringLiteral("Número de Carcaças na Câmara:"),
          170, 6, 60, 3.6, 8, true, HAlign::Right);
    field(gh, QStringLiteral("ppDBTextCarcacas"), QStringLiteral("TOTAL_CABECAS_CAMARA"), 231, 6,
          15, 3.6, 8, HAlign::Right)
        ->setBlankWhenZero(true);
    label(gh, QStringLiteral("ppLabelLotes"), QStringLiteral("Identificação dos Lotes:"), 170, 10.5,
          60, 3.6, 8, true, HAlign::Right);

    ppSubReport2 = gh->add<SubReport>(QStringLiteral("ppSubReport2"));
    ppSubReport2->setBounds(mm(231), mm(10), mm(47.889), mm(4.8));
    ChildReport* lots = ppSubReport2->report();
    lots->setDataPipeline(&ppBDEPipeline5);
    PageSetup lotsSetup;
    lotsSetup.paperWidth = 47889;
    lotsSetup.paperHeight = 0;
    lotsSetup.marginLeft = lotsSetup.marginRight = 3810;
    lotsSetup.marginTop = lotsSetup.marginBottom = 0;
    lotsSetup.columns = 7;
    lotsSetup.columnWidth = 5588;
    lotsSetup.columnPositions = {3810, 9398, 14986, 20574, 26162, 31750, 37338};
    lotsSetup.columnTraversal = ColumnTraversal::LeftToRight;
    lots->setPageSetup(lotsSetup);
    Band* lotRow = lots->addBand(BandType::Detail);
    lotRow->setHeight(mm(4.8));
    field(lotRow, QStringLiteral("ppDBTextLote"), QStringLiteral("LOTE"), 0, 0.5, 5.588, 3.6, 7,
          HAlign::Right)
        ->setBlankWhenZero(true);

    buildGroupFooter(group->footer());
}

void RelatorioLayout::buildDetail() {
    Band* detail = ppRelatorio.addBand(BandType::Detail);
    detail->setObjectName(QStringLiteral("ppDetailBand1"));
    detail->setHeight(mm(3));
    detail->setStretch(true);
    detail->setPrintCount(30);
    detail->setBeforePrint([this](QObject* s) { ppDetailBand1BeforePrint(s); });

    ppSubReport3 = detail->add<SubReport>(QStringLiteral("ppSubReport3"));
    ppSubReport3->setBounds(0, mm(1), mm(kPageWidth), mm(2));
    // Not kept together: a chamber's readings seldom fit one page, and moving the table
    // after a break would leave the chamber's first page with nothing but its header.
    ppSubReport3->setKeepTogether(false);
    ChildReport* readings = ppSubReport3->report();
    readings->setDataPipeline(&ppBDEPipeline2);
    PageSetup setup = PageSetup::a4(Orientation::Landscape);
    setup.marginLeft = 1270;
    setup.columns = 2;
    setup.columnWidth = 144690;
    setup.columnPositions = {0, 142748};
    setup.columnTraversal = ColumnTraversal::TopToBottom;
    readings->setPageSetup(setup);

    Band* colHeader = readings->addBand(BandType::ColumnHeader);
    colHeader->setObjectName(QStringLiteral("ppColumnHeaderBand1"));
    colHeader->setHeight(mm(7.1));
    readings->addBand(BandType::ColumnFooter)->setHeight(0);
    Band* row = readings->addBand(BandType::Detail);
    row->setObjectName(QStringLiteral("ppDetailBand5"));
    row->setHeight(mm(3.2));
    row->setStretch(true);
    row->setBeforePrint([this](QObject* s) { ppDetailBand5BeforePrint(s); });

    double x = 0;
    for (const ReadingColumn& c : readingColumns()) {
        const QString name = QString::fromLatin1(c.field);
        const bool anomalies = std::string_view(c.field) == "ANOMALIAS";
        box(colHeader, QStringLiteral("ppShapeCab_%1").arg(name), x, 0, c.width, 7.1);
        auto* caption =
            label(colHeader, QStringLiteral("ppLabelCab_%1").arg(name),
                  QString::fromUtf8(c.caption), x, 0, c.width, 7.1, 7, !anomalies, HAlign::Center);
        caption->setVerticalAlignment(VAlign::Center);
        if (std::string_view(c.field) == "STATUS") {
            auto* region = row->add<Region>(QStringLiteral("ppRegionConformePara"));
            region->setBounds(mm(x), 0, mm(c.width), mm(3.2));
            region->setKeepTogether(true);
            ppShape18 = region->add<Shape>(QStringLiteral("ppShape18"));
            ppShape18->setBounds(mm(x), 0, mm(c.width), mm(3.2));
            ppShape18->setStretchWithParent(true);
            ppDBText24 = field(region, QStringLiteral("ppDBText24"), name, x + 0.3, 0.35,
                               c.width - 0.6, 2.6, 6, HAlign::Center);
            ppDBText24->setWordWrap(true);
            ppDBText24->setStretch(true);
        } else {
            box(row, QStringLiteral("ppShapeRow_%1").arg(name), x, 0, c.width, 3.2)
                ->setStretchWithParent(true);
            auto* value = field(row, QStringLiteral("ppDBTextRow_%1").arg(name), name, x + 0.4, 0.3,
                                c.width - 0.8, 2.6, anomalies ? 6 : 7, c.align);
            if (std::string_view(c.field) == "VALOR_PH")
                value->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
            // Identifications and codes lose no character and print over no cell line: a
            // 15-digit SISBOV number is wider than its cell at 7 pt.
            value->setFitToWidth(true);
        }
        x += c.width;
    }
}

void RelatorioLayout::buildGroupFooter(Band* footer) {
    footer->setObjectName(QStringLiteral("ppGroupFooterBand1"));
    footer->setHeight(mm(4));
    footer->setStretch(true);

    ppSubReport1 = footer->add<SubReport>(QStringLiteral("ppSubReport1"));
    ppSubReport1->setBounds(0, mm(2), mm(188.1), mm(2));
    ppSubReport1->setKeepTogether(true);
    ChildReport* totals = ppSubReport1->report();
    totals->setDataPipeline(&ppBDEPipeline3);
    PageSetup totalsSetup;
    totalsSetup.paperWidth = 188100;
    totalsSetup.paperHeight = 0;
    totalsSetup.marginLeft = totalsSetup.marginRight = 0;
    totalsSetup.marginTop = totalsSetup.marginBottom = 0;
    totals->setPageSetup(totalsSetup);

    Band* title = totals->addBand(BandType::Title);
    title->setHeight(mm(10));
    box(title, QStringLiteral("ppShapeTotalTitulo"), 0, 0, 63.5, 5, kSilver);
    label(title, QStringLiteral("ppLabelTotalTitulo"), QStringLiteral("Total de Meias Carcaças"), 1,
          0.6, 60, 4, 9, true);
    box(title, QStringLiteral("ppShapeStatus"), 0, 5, 41.8, 5);
    label(title, QStringLiteral("ppLabelStatus"), QStringLiteral("Status"), 1, 5.8, 40, 3.5, 8);
    box(title, QStringLiteral("ppShapeQuantidade"), 41.8, 5, 21.7, 5);
    label(title, QStringLiteral("ppLabelQuantidade"), QStringLiteral("Quantidade"), 42.3, 6, 20.5,
          3.5, 7, false, HAlign::Right);

    Band* row = totals->addBand(BandType::Detail);
    row->setHeight(mm(3.6));
    // A long status ("CONDENAÇÃO TOTAL PELO SIF - DESTINO GRAXARIA") wraps in its column and
    // the row, with its rules, grows with it.
    row->setStretch(true);
    rule(row, QStringLiteral("ppLineTotal1"), 0, 0, 0.3, 3.6, LinePosition::Left)
        ->setStretchWithParent(true);
    rule(row, QStringLiteral("ppLineTotal2"), 41.5, 0, 0.3, 3.6, LinePosition::Right)
        ->setStretchWithParent(true);
    rule(row, QStringLiteral("ppLineTotal3"), 63.2, 0, 0.3, 3.6, LinePosition::Right)
        ->setStretchWithParent(true);
    auto* status =
        field(row, QStringLiteral("ppDBTextStatus"), QStringLiteral("STATUS"), 1, 0.3, 40, 3, 7);
    status->setWordWrap(true);
    status->setStretch(true);
    field(row, QStringLiteral("ppDBTextQuantidade"), QStringLiteral("QUANTIDADE"), 42.3, 0.3, 20.5,
          3, 7, HAlign::Right);

    Band* sum = totals->addBand(BandType::Summary);
    sum->setObjectName(QStringLiteral("ppSummaryBand2"));
    sum->setHeight(mm(6));
    sum->setStretch(true);
    sum->setBeforePrint([this](QObject* s) { ppSummaryBand2BeforePrint(s); });
    box(sum, QStringLiteral("ppShapeSoma"), 0, 0, 63.5, 4.5);
    auto* total = sum->add<DBCalc>(QStringLiteral("ppDBCalc1"));
    total->setDataPipeline(&ppBDEPipeline3);
    total->setDataField(QStringLiteral("QUANTIDADE"));
    total->setCalcType(CalcType::Sum);
    total->setBounds(mm(42.3), mm(0.6), mm(20.5), mm(3.5));
    total->setFont(QStringLiteral("Arial"), 7);
    total->setAlignment(HAlign::Right);

    ppSubReport4 = sum->add<SubReport>(QStringLiteral("ppSubReport4"));
    ppSubReport4->setBounds(0, mm(6), mm(104.3), mm(2));
    ppSubReport4->setKeepTogether(true);
    ChildReport* legend = ppSubReport4->report();
    legend->setDataPipeline(&ppBDEPipeline4);
    PageSetup legendSetup = totalsSetup;
    legendSetup.paperWidth = 104300;
    legend->setPageSetup(legendSetup);
    Band* lTitle = legend->addBand(BandType::Title);
    lTitle->setHeight(mm(10));
    box(lTitle, QStringLiteral("ppShapeLegenda"), 0, 0, 104.3, 5, kSilver);
    label(lTitle, QStringLiteral("ppLabelLegenda"), QStringLiteral("Legenda"), 1, 0.6, 60, 4, 9,
          true);
    box(lTitle, QStringLiteral("ppShapeDescricao"), 0, 5, 72.5, 5);
    label(lTitle, QStringLiteral("ppLabelDescricao"), QStringLiteral("Descrição"), 1, 6, 60, 3.5,
          8);
    box(lTitle, QStringLiteral("ppShapeDescricaoPh"), 72.5, 5, 31.8, 5);
    field(lTitle, QStringLiteral("ppDBTextDescricaoPh"), QStringLiteral("DESCRICAO_PH"), 73, 6,
          30.8, 3.5, 8, HAlign::Right);
    Band* lRow = legend->addBand(BandType::Detail);
    lRow->setHeight(mm(3.6));
    box(lRow, QStringLiteral("ppShapeLegendaLinha"), 0, 0, 104.3, 3.6);
    rule(lRow, QStringLiteral("ppLineLegenda"), 72.5, 0, 0.3, 3.6, LinePosition::Left);
    field(lRow, QStringLiteral("ppDBTextLegendaDescricao"), QStringLiteral("DESCRICAO"), 1, 0.3, 70,
          3, 7)
        ->setFitToWidth(true);
    field(lRow, QStringLiteral("ppDBTextLegendaPh"), QStringLiteral("PH"), 73, 0.3, 30.8, 3, 7,
          HAlign::Right);
}

void RelatorioLayout::buildPageFooter() {
    Band* footer = ppRelatorio.addBand(BandType::PageFooter);
    footer->setObjectName(QStringLiteral("ppFooterBand1"));
    footer->setHeight(mm(22.5));
    const char* signatures[] = {"Inspetor de Qualidade", "Supervisor de Qualidade",
                                "Garantia de Qualidade"};
    const double sx[] = {5, (kPageWidth - 58.7) / 2, kPageWidth - 63.7};
    for (int i = 0; i < 3; ++i) {
        rule(footer, QStringLiteral("ppLineAssinatura%1").arg(i + 1), sx[i], 8, 58.7, 1,
             LinePosition::Top);
        label(footer, QStringLiteral("ppLabelAssinatura%1").arg(i + 1),
              QString::fromUtf8(signatures[i]), sx[i], 8.6, 58.7, 3.5, 8, true, HAlign::Center);
    }
    rule(footer, QStringLiteral("ppLine1"), 0, 14, kPageWidth, 1, LinePosition::Top)
        ->setWeight(points(0.75));
    label(footer, QStringLiteral("ppLabelSoftware"), QStringLiteral("VERDALIS Software"), 0, 15, 50,
          3.5, 8);
    label(footer, QStringLiteral("ppNomeUsuario"), QStringLiteral("Usuario:"), 110, 15, 13, 3.5, 8);
    field(footer, QStringLiteral("ppDBTextUsuario"), QStringLiteral("USUARIO"), 123, 15, 50, 3.5,
          8);
    ppLabel7 =
        label(footer, QStringLiteral("ppLabel7"), QStringLiteral("Emissão:"), 205, 15, 14, 3.5, 8);
    ppSystemVariable1 = footer->add<SystemVariable>(QStringLiteral("ppSystemVariable1"));
    ppSystemVariable1->setVarType(SystemVariableType::PrintDateTime);
    ppSystemVariable1->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    ppSystemVariable1->setBounds(mm(219), mm(15), mm(20), mm(3.5));
    ppSystemVariable1->setFont(QStringLiteral("Arial"), 8);
    ppSystemVariable2 = footer->add<SystemVariable>(QStringLiteral("ppSystemVariable2"));
    ppSystemVariable2->setVarType(SystemVariableType::PageSetDesc);
    ppSystemVariable2->setBounds(mm(kPageWidth - 40), mm(15), mm(40), mm(3.5));
    ppSystemVariable2->setFont(QStringLiteral("Arial"), 8);
    ppSystemVariable2->setAlignment(HAlign::Right);
}

void RelatorioLayout::buildSummary() {
    Band* summary = ppRelatorio.addBand(BandType::Summary);
    summary->setObjectName(QStringLiteral("ppSummaryBand1"));
    summary->setHeight(mm(4));
    summary->setStretch(true);
    summary->setBeforePrint([this](QObject* s) { ppSummaryBand1BeforePrint(s); });

    ppSubReport5 = summary->add<SubReport>(QStringLiteral("ppSubReport5"));
    ppSubReport5->setBounds(0, mm(2), mm(kPageWidth), mm(2));
    ppSubReport5->setKeepTogether(true);
    ChildReport* reasons = ppSubReport5->report();
    reasons->setDataPipeline(&ppBDEPipeline6);
    PageSetup setup;
    setup.paperWidth = mm(kPageWidth);
    setup.paperHeight = 0;
    setup.marginLeft = setup.marginRight = setup.marginTop = setup.marginBottom = 0;
    reasons->setPageSetup(setup);

    const double codeW = 14.5, descW = 134.4, qtyW = 166 - codeW - descW;
    Band* title = reasons->addBand(BandType::Title);
    title->setHeight(mm(10));
    label(title, QStringLiteral("ppLabelMotivos"), QStringLiteral("Motivo Desclassificações"), 0,
          0.5, 80, 4, 9, true);
    box(title, QStringLiteral("ppShapeMotivosCab"), 0, 5, 166, 5, kLightGrey);
    rule(title, QStringLiteral("ppLineMotivosCab1"), codeW, 5, 0.3, 5, LinePosition::Left);
    rule(title, QStringLiteral("ppLineMotivosCab2"), codeW + descW, 5, 0.3, 5, LinePosition::Left);
    label(title, QStringLiteral("ppLabelCodigo"), QStringLiteral("Código"), 0.5, 5.8, codeW - 1,
          3.5, 8, false, HAlign::Right);
    label(title, QStringLiteral("ppLabelMotivoDescricao"), QStringLiteral("Descrição"), codeW + 1,
          5.8, descW - 2, 3.5, 8);
    label(title, QStringLiteral("ppLabelQtde"), QStringLiteral("Quantidade"), codeW + descW + 0.5,
          5.8, qtyW - 1, 3.5, 8, false, HAlign::Right);

    Band* row = reasons->addBand(BandType::Detail);
    row->setHeight(mm(4));
    box(row, QStringLiteral("ppShapeMotivo"), 0, 0, 166, 4);
    rule(row, QStringLiteral("ppLineMotivo1"), codeW, 0, 0.3, 4, LinePosition::Left);
    rule(row, QStringLiteral("ppLineMotivo2"), codeW + descW, 0, 0.3, 4, LinePosition::Left);
    field(row, QStringLiteral("ppDBTextCodigo"), QStringLiteral("CODIGO"), 0.5, 0.4, codeW - 1, 3.3,
          8, HAlign::Right);
    field(row, QStringLiteral("ppDBTextMotivo"), QStringLiteral("DESCRICAO"), codeW + 1, 0.4,
          descW - 2, 3.3, 8);
    field(row, QStringLiteral("ppDBTextQtde"), QStringLiteral("QTDE"), codeW + descW + 0.5, 0.4,
          qtyW - 1, 3.3, 8, HAlign::Right);

    Band* end = reasons->addBand(BandType::Summary);
    end->setHeight(mm(4));
    box(end, QStringLiteral("ppShapeMotivoTotal"), 0, 0, 166, 4);
    label(end, QStringLiteral("ppLabelMotivoTotal"), QStringLiteral("Total"), codeW + 1, 0.4, 30,
          3.3, 8, true);
    auto* total = end->add<DBCalc>(QStringLiteral("ppDBCalc2"));
    total->setDataPipeline(&ppBDEPipeline6);
    total->setDataField(QStringLiteral("QTDE"));
    total->setCalcType(CalcType::Sum);
    total->setBounds(mm(codeW + descW + 0.5), mm(0.4), mm(qtyW - 1), mm(3.3));
    total->setFont(QStringLiteral("Arial"), 8);
    total->setAlignment(HAlign::Right);
}

QString RelatorioLayout::documentTitle() const {
    // An archived file is found by its title: the register, the line and the day. The line
    // is the selection's own (the main data set is open when a generation starts).
    QStringList parts{source_.reportTitle()};
    const db::DataSet& relatorio = source_.dataSets().cds_Relatorio;
    if (relatorio.active() && !relatorio.isEmpty()) {
        const QString linha =
            relatorio.fieldByName(QStringLiteral("DESCRICAO_LINHA")).asString().trimmed();
        if (!linha.isEmpty())
            parts << linha;
    }
    const QDate date = source_.slaughterDate();
    if (date.isValid())
        parts << date.toString(QStringLiteral("dd/MM/yyyy"));
    return parts.join(QStringLiteral(" - "));
}

void RelatorioLayout::ppRelatorioBeforePrint(QObject*) {
    if (ppImage1->isVisible() && ppImage1->tag() == 0) {
        // Once per window, found or not: a missing logo is not worth a query per preview.
        ppImage1->setTag(1);
        try {
            const std::unique_ptr<QImage> logo = session::LerLogotipoEmpresa();
            if (logo)
                ppImage1->setPicture(*logo);
            else
                ppImage1->clearPicture();
        } catch (const db::SessionLost&) {
            ppImage1->setTag(0); // not read: the next view reads it on its new session
            throw;
        } catch (const std::exception&) {
            // The report prints with an empty logo box.
            ppImage1->clearPicture();
        }
    }
    lotsOpening_.reset(); // every generation reads the lots afresh
    legendsStaged_ = false;
    ppLblCamara->setCaption(source_.chambersCaption());
    ppLblLote->setCaption(source_.lotsCaption());
    ppLblProcedencia->setCaption(source_.destinationsCaption());
}

void RelatorioLayout::ppHeaderBand1BeforePrint(QObject*) {
    ppSystemVariable1->setVisible(source_.printsIssueDate());
    ppLabel7->setVisible(source_.printsIssueDate());
}

void RelatorioLayout::ppGroupHeaderBand1BeforePrint(QObject*) {
    ppDBTextHoras->setVisible(!writesZero(
        source_.dataSets().cds_Relatorio.fieldByName(QStringLiteral("TOTAL_HORAS")).asString()));

    // The header comes back on every continuation page; while it is still the same opening
    // of the same generation, the lots read for it are the ones to print again. A big
    // chamber runs to dozens of pages.
    auto& relatorio = source_.dataSets().cds_Relatorio;
    const std::pair<double, double> opening{
        relatorio.fieldByName(QStringLiteral("id_historico_abertura_camara")).asFloat(),
        relatorio.fieldByName(QStringLiteral("id_camara")).asFloat()};
    if (lotsOpening_ == opening && source_.dataSets().cds_lotes.active())
        return;
    lotsOpening_.reset();
    source_.dataSets().abrirLotes(source_.filters());
    lotsOpening_ = opening;
}

void RelatorioLayout::ppDetailBand1BeforePrint(QObject*) {
    source_.dataSets().abrirItensETotais(source_.filters());
}

void RelatorioLayout::ppDetailBand5BeforePrint(QObject*) {
    if (temAnomalia(source_.dataSets()
                        .cds_RelatorioItem.fieldByName(QStringLiteral("ANOMALIAS"))
                        .asString())) {
        ppShape18->setBrushColor(Qt::red);
        ppDBText24->setFontColor(Qt::white);
    } else {
        ppShape18->setBrushColor(Qt::white);
        ppDBText24->setFontColor(Qt::black);
    }
}

void RelatorioLayout::ppSummaryBand2BeforePrint(QObject*) {
    source_.stageLegends();
    legendsStaged_ = true;
    source_.dataSets().abrirLegenda();
}

void RelatorioLayout::ppSummaryBand1BeforePrint(QObject*) {
    source_.dataSets().abrirLegendaAnomalias();
    // A selection without a chamber staged no reasons of its own: the staged ones belong to
    // another view.
    ppSubReport5->setVisible(legendsStaged_ &&
                             source_.dataSets().cdsLegendaAnomalias.recordCount() > 0);
}

} // namespace report
