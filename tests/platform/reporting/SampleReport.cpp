/*
 * Builds the report that the tests print: repeatable made-up data and a landscape A4 layout with
 * groups, nested sub-reports and stretching rows. The constructor first fills row tables keyed by
 * opening or chamber and then lays out the bands. The two are joined when the report is generated:
 * handlers that run before a band prints read the current opening from the master pipeline and
 * load the matching rows into the pipelines of the sub-reports. These handlers hold the object's
 * address, so a SampleReport has to stay where it was constructed while its report is in use.
 */
#include "SampleReport.h"

#include "platform/reporting/Units.h"

#include <QPainter>

namespace rpt::test {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kLightGrey(238, 238, 238);

// Position and size are in millimetres. The control is returned so that callers can change what
// the parameters do not cover.
Label* label(Band* band, const QString& name, const QString& caption, double x, double y, double w,
             double h, double size, bool bold = false, HAlign align = HAlign::Left) {
    auto* l = band->add<Label>(name);
    l->setCaption(caption);
    l->setBounds(mm(x), mm(y), mm(w), mm(h));
    l->setFont(QStringLiteral("Arial"), size, bold);
    l->setAlignment(align);
    return l;
}

// Like label, but the text comes from a pipeline column at print time. There is no parameter for
// bold; callers that need it set the font again.
DBText* field(Band* band, const QString& name, const QString& fieldName, double x, double y,
              double w, double h, double size, HAlign align = HAlign::Left) {
    auto* t = band->add<DBText>(name);
    t->setDataField(fieldName);
    t->setBounds(mm(x), mm(y), mm(w), mm(h));
    t->setFont(QStringLiteral("Arial"), size);
    t->setAlignment(align);
    return t;
}

// Without a brush argument the shape gets a default QColor, which Qt counts as invalid rather than
// as black or white.
Shape* box(Band* band, const QString& name, double x, double y, double w, double h,
           QColor brush = QColor()) {
    auto* s = band->add<Shape>(name);
    s->setBounds(mm(x), mm(y), mm(w), mm(h));
    s->setBrushColor(brush);
    return s;
}

// One column of the readings table. The same entry gives the header cell, the data cell and the
// text in it, so their positions and widths cannot drift apart.
struct Column {
    const char* caption;
    double width;
    // Names the pipeline column and also ends the control names, as in txt_VALOR_PH.
    const char* field;
    HAlign align;
};

// The widths add up to 143.4 mm, which has to fit the column width of 144.69 mm set in
// buildLayout.
const Column kColumns[] = {
    {"Lote", 6.9, "LOTE", HAlign::Right},
    {"Seq.", 8.2, "SEQUENCIAL", HAlign::Center},
    {"Banda", 8.7, "BANDA", HAlign::Center},
    {"Habilitação", 15.9, "PROCEDENCIA", HAlign::Center},
    {"SISBOV", 19.8, "NUMERO_DIA", HAlign::Center},
    {"pH", 8.5, "VALOR_PH", HAlign::Right},
    {"Conforme Para", 55.8, "STATUS", HAlign::Center},
    {"Motivo Descla-\nssificação", 19.6, "ANOMALIAS", HAlign::Center},
};

} // namespace

// Drawn in code, so the tests need no image file.
QImage sampleLogo() {
    QImage logo(240, 80, QImage::Format_RGB32);
    // A new QImage has undefined content, so it is filled before anything is painted on it.
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 4, 72, 72));
    p.setBrush(QColor(230, 140, 20));
    p.drawRect(QRectF(90, 20, 140, 40));
    return logo;
}

// readings has one entry per opening, the number of its readings; groups is the number of chambers
// the openings are spread over. {60, 60, 60} with 3 groups gives each chamber one opening of 60
// readings.
SampleReport::SampleReport(int groups, std::vector<int> readings) {
    buildData(groups, readings);
    buildLayout();
}

// Only the openings and the legend get their rows in the pipelines here. Readings, totals and lots
// go into tables that the handlers from buildLayout look up by the ids assigned here.
void SampleReport::buildData(int groups, const std::vector<int>& readings) {
    std::vector<std::vector<QVariant>> openingRows;
    const int openingsCount = static_cast<int>(readings.size());
    // A fixed seed, so that equal arguments give the same rows in every run.
    unsigned seed = 12345;
    // Linear congruential generator for 0 to n - 1; n must be above 0. Unsigned arithmetic wraps
    // on overflow by definition, and the upper bits are used because the low bits of such a
    // generator repeat quickly.
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    // The texts run from one entry to seven, so that the status cells can need different heights.
    const QStringList statuses = {
        QStringLiteral("UE, China, Chile"),
        QStringLiteral("UE, China, Chile, Rússia, Arábia Saudita, Hong Kong, Lista Geral"),
        QStringLiteral("Lista Geral"),
        QStringLiteral("Cota Hilton, UE, Suíça, Noruega, Islândia, Chile"),
    };
    for (int o = 0; o < openingsCount; ++o) {
        // Spreads the openings in order, so the rows of one chamber stay next to each other and
        // the group breaks once for it: 4 openings over 2 groups give 0, 0, 1, 1.
        const int group = std::min(groups - 1, o * groups / std::max(1, openingsCount));
        const int chamber = 101 + group;
        // The hour runs from 6 to 15 and then starts over. Openings 1, 4, 7 and so on have 0
        // hours, the value that the group header leaves blank.
        openingRows.push_back(
            {chamber, QStringLiteral("CÂMARA %1").arg(chamber), o + 1,
             QDateTime(QDate(2024, 3, 4), QTime(6 + o % 10, 15, 30)), o % 3 == 0 ? 0.0 : 12.5 + o,
             group % 2 ? QStringLiteral("MATURAÇÃO") : QStringLiteral("SEM MATURAÇÃO")});
        // Keyed by the opening's id, o + 1, which the detail handler reads back from ID_ABERTURA.
        auto& rows = readingRows_[o + 1];
        for (int r = 0; r < readings[o]; ++r) {
            // Readings 4, 11, 18 and so on carry anomalies, which the row handler shows in red.
            const QString anomalies = r % 7 == 3 ? QStringLiteral("12, 31") : QString();
            // The elements of a braced list are evaluated from left to right, so the order of the
            // random draws is fixed. The pH values lie between 5.40 and 6.79.
            rows.push_back({100 + rnd(40), r + 1, r % 2 ? QStringLiteral("B") : QStringLiteral("A"),
                            QStringLiteral("SIF %1").arg(1000 + rnd(9000)),
                            QStringLiteral("1055%1").arg(100000 + rnd(900000)),
                            5.4 + rnd(140) / 100.0, statuses[rnd(statuses.size())], anomalies});
        }
        auto& t = totalRows_[o + 1];
        // The two counts always add up to the number of readings: 30 give 26 and 4.
        t = {{QStringLiteral("Conforme"), readings[o] - readings[o] / 7},
             {QStringLiteral("Não Conforme"), readings[o] / 7}};
        // Lots belong to the chamber, and several openings may share one, so only the first of
        // them fills the list.
        auto& l = lotRows_[chamber];
        // Nine lots, more than the seven columns of the lot sub-report, with a 0 in fifth place to
        // give a blank cell.
        if (l.empty())
            for (int i = 0; i < 9; ++i)
                l.push_back({i == 4 ? 0 : 500 + i * 3 + group});
    }
    openings.setData({QStringLiteral("ID_CAMARA"), QStringLiteral("DESCRICAO_CAMARA"),
                      QStringLiteral("ID_ABERTURA"), QStringLiteral("DATA_ABERTURA"),
                      QStringLiteral("TOTAL_HORAS"), QStringLiteral("DESC_MATURACAO")},
                     openingRows);
    // The columns are declared before the layout binds to them; the rows follow for each opening.
    readingsPipe.setData({QStringLiteral("LOTE"), QStringLiteral("SEQUENCIAL"),
                          QStringLiteral("BANDA"), QStringLiteral("PROCEDENCIA"),
                          QStringLiteral("NUMERO_DIA"), QStringLiteral("VALOR_PH"),
                          QStringLiteral("STATUS"), QStringLiteral("ANOMALIAS")},
                         {});
    lots.setData({QStringLiteral("LOTE")}, {});
    totals.setData({QStringLiteral("STATUS"), QStringLiteral("QUANTIDADE")}, {});
    legend.setData({QStringLiteral("DESCRICAO"), QStringLiteral("PH")},
                   {{QStringLiteral("UE"), QStringLiteral("5,40 a 5,80")},
                    {QStringLiteral("China"), QStringLiteral("5,40 a 6,00")},
                    {QStringLiteral("Lista Geral"), QStringLiteral("até 6,20")}});
}

// Positions are literal millimetres, so a changed width or height has to be carried over to the
// neighbouring controls by hand.
void SampleReport::buildLayout() {
    report.setObjectName(QStringLiteral("ppRelatorio"));
    report.setPageSetup(PageSetup::a4(Orientation::Landscape));
    report.setDataPipeline(&openings);
    FormatSettings fs;
    // Decimal comma and thousands point, matching the legend's ready-made texts such as 5,40 a
    // 5,80.
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char('.');
    report.setFormatSettings(fs);
    // Working width in millimetres. It leaves 12.7 of the sheet's 297 for the margins, and
    // controls on the right are placed by subtracting from it.
    const double W = 284.3;

    // Page header.
    Band* header = report.addBand(BandType::PageHeader);
    header->setHeight(mm(30));
    auto* logo = header->add<Image>(QStringLiteral("ppImage1"));
    logo->setBounds(0, 0, mm(45), mm(16.4));
    logo->setCenter(true);
    logo->setStretch(true);
    logo->setPicture(sampleLogo());
    label(header, QStringLiteral("ppTitulo"), QStringLiteral("Registro de pH em Meias Carcaças"),
          100, 0, W - 100, 7, 14, true, HAlign::Right);
    box(header, QStringLiteral("ppFrame"), 0, 17.5, W, 12);
    const char* captions[] = {"Linha Produção:", "Data do Abate:", "Câmara:"};
    const char* values[] = {"ABATE BOVINOS", "04/03/2024", "<Todas>"};
    // The rows are 3.6 mm apart. The last one starts at 25.7 and ends at 29.2, just inside the
    // frame, which ends at 29.5.
    for (int i = 0; i < 3; ++i) {
        label(header, QStringLiteral("lblCab%1").arg(i), QString::fromUtf8(captions[i]), 1,
              18.5 + i * 3.6, 28, 3.5, 8, true, HAlign::Right);
        label(header, QStringLiteral("lblVal%1").arg(i), QString::fromUtf8(values[i]), 30,
              18.5 + i * 3.6, 80, 3.5, 8);
    }
    auto* sif =
        label(header, QStringLiteral("ppSIF"), QStringLiteral("SIF 1234 - Inspeção Federal"), 180,
              25, 80, 3.5, 8, false, HAlign::Right);
    // Set again because label does not pass on the fourth font argument.
    sif->setFont(QStringLiteral("Arial"), 8, false, true);
    sif->setAutoSize(true);
    // Ends at W - 1, one millimetre inside the frame.
    auto* code = label(header, QStringLiteral("ppCodigo"), QStringLiteral("R10"), W - 16, 19.5, 15,
                       8, 11, true, HAlign::Center);
    code->setBackground(kLightGrey);
    code->setVerticalAlignment(VAlign::Center);

    // Group per chamber: a new page each, the header again on continuation pages.
    Group* group = report.addGroup(QStringLiteral("ID_CAMARA"));
    group->setObjectName(QStringLiteral("ppGroup1"));
    group->setNewPage(true);
    group->setReprintOnSubsequentPage(true);
    Band* gh = group->header();
    gh->setObjectName(QStringLiteral("ppGroupHeaderBand1"));
    gh->setHeight(mm(21.7));
    gh->setStretch(true);
    auto* frame = box(gh, QStringLiteral("ppShapeFrame"), 0, 0, W, 21.7);
    // The band may grow with the list of lots, and the frame has to grow with it.
    frame->setStretchWithParent(true);
    box(gh, QStringLiteral("ppBar"), 0, 0, W, 5, kSilver)->setPenWidth(0);
    label(gh, QStringLiteral("lblCamara"), QStringLiteral("Câmara:"), 1, 0.8, 16, 4, 9, true);
    field(gh, QStringLiteral("txtCamara"), QStringLiteral("DESCRICAO_CAMARA"), 18, 0.8, 60, 4, 9)
        ->setFont(QStringLiteral("Arial"), 9, true);
    box(gh, QStringLiteral("ppBoxMaturacao"), W - 40, 0.5, 39.5, 4, Qt::black);
    auto* mat = field(gh, QStringLiteral("txtMaturacao"), QStringLiteral("DESC_MATURACAO"), W - 40,
                      0.9, 39.5, 4, 9, HAlign::Center);
    mat->setFont(QStringLiteral("Arial"), 9, true);
    // The box behind this text is black.
    mat->setFontColor(Qt::white);
    label(gh, QStringLiteral("lblAbertura"), QStringLiteral("Abertura:"), 1, 7, 28, 3.5, 8, true,
          HAlign::Right);
    // In this notation mm is the month and nn the minutes.
    field(gh, QStringLiteral("txtAbertura"), QStringLiteral("DATA_ABERTURA"), 30, 7, 40, 3.5, 8)
        ->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    label(gh, QStringLiteral("lblHoras"), QStringLiteral("Total Horas:"), 80, 7, 22, 3.5, 8, true,
          HAlign::Right);
    auto* hours =
        field(gh, QStringLiteral("txtHoras"), QStringLiteral("TOTAL_HORAS"), 103, 7, 20, 3.5, 8);
    // Openings with 0 hours show an empty field instead of 0,00.
    hours->setBlankWhenZero(true);
    hours->setDisplayFormat(QStringLiteral("#,0.00"));
    label(gh, QStringLiteral("lblLotes"), QStringLiteral("Identificação dos Lotes:"), 195, 7, 40,
          3.5, 8, true, HAlign::Right);
    auto* lotsSub = gh->add<SubReport>(QStringLiteral("ppSubReport2"));
    lotsSub->setBounds(mm(235), mm(6.5), mm(47.889), mm(5));
    ChildReport* lotsReport = lotsSub->report();
    lotsReport->setDataPipeline(&lots);
    PageSetup lotsSetup;
    // The same width as the 47.889 mm sub-report: these fields take thousandths of a millimetre.
    lotsSetup.paperWidth = 47889;
    lotsSetup.paperHeight = 0;
    lotsSetup.marginLeft = lotsSetup.marginRight = 3810;
    lotsSetup.marginTop = lotsSetup.marginBottom = 0;
    lotsSetup.columns = 7;
    lotsSetup.columnWidth = 5588;
    // Each position is the one before plus the column width: 3810 + 5588 = 9398. The seventh
    // column ends at 42926, before the right margin, which begins at 44079.
    lotsSetup.columnPositions = {3810, 9398, 14986, 20574, 26162, 31750, 37338};
    // The lots run along the row: of nine, seven stand in the first line and two in the second.
    lotsSetup.columnTraversal = ColumnTraversal::LeftToRight;
    lotsReport->setPageSetup(lotsSetup);
    Band* lotRow = lotsReport->addBand(BandType::Detail);
    lotRow->setHeight(mm(4.8));
    // As wide as a column, 5.588 mm, so that neighbouring lots do not overlap.
    auto* lot = field(lotRow, QStringLiteral("txtLote"), QStringLiteral("LOTE"), 0, 0.5, 5.588, 4,
                      7, HAlign::Right);
    // The lot 0 keeps its place in the row as an empty cell.
    lot->setBlankWhenZero(true);
    // Runs before the sub-report in this header reads lots, so that the list of the current
    // chamber is in place. The counter records how often the handler ran.
    gh->setBeforePrint([this](QObject*) {
        ++groupHeaderPrints;
        lots.setData({QStringLiteral("LOTE")},
                     lotRows_[openings.value(QStringLiteral("ID_CAMARA")).toInt()]);
    });

    // Detail: the readings of one opening in two columns, down then across.
    Band* detail = report.addBand(BandType::Detail);
    detail->setObjectName(QStringLiteral("ppDetailBand1"));
    detail->setHeight(mm(3));
    // The band is only 3 mm high by itself; the readings in its sub-report decide the height it
    // needs.
    detail->setStretch(true);
    detail->setPrintCount(30);
    auto* readingsSub = detail->add<SubReport>(QStringLiteral("ppSubReport3"));
    readingsSub->setBounds(0, mm(1), mm(W), mm(2));
    ChildReport* rr = readingsSub->report();
    rr->setDataPipeline(&readingsPipe);
    PageSetup rs = PageSetup::a4(Orientation::Landscape);
    rs.marginLeft = 1270;
    rs.columns = 2;
    rs.columnWidth = 144690;
    rs.columnPositions = {0, 142748};
    rr->setPageSetup(rs);
    Band* colHeader = rr->addBand(BandType::ColumnHeader);
    colHeader->setHeight(mm(7.1));
    Band* row = rr->addBand(BandType::Detail);
    row->setObjectName(QStringLiteral("ppDetailBand5"));
    row->setHeight(mm(3.2));
    row->setStretch(true);
    readingRow = row;
    // Left edge of the current column. It advances by the column's width: 0, 6.9, 15.1 and so on.
    double x = 0;
    for (const Column& c : kColumns) {
        box(colHeader, QStringLiteral("hdrBox_%1").arg(QString::fromLatin1(c.field)), x, 0, c.width,
            7.1);
        auto* h = label(colHeader, QStringLiteral("hdr_%1").arg(QString::fromLatin1(c.field)),
                        QString::fromUtf8(c.caption), x, 0, c.width, 7.1, 7,
                        std::string_view(c.field) != "ANOMALIAS", HAlign::Center);
        h->setVerticalAlignment(VAlign::Center);
        // Compared as string_view, because == on the char pointers would compare addresses. The
        // status is the one text here that may wrap, so it gets a region of its own with a
        // stretching text inside.
        if (std::string_view(c.field) == "STATUS") {
            auto* region = row->add<Region>(QStringLiteral("ppRegionConformePara"));
            region->setBounds(mm(x), 0, mm(c.width), mm(3.2));
            statusCell = region->add<Shape>(QStringLiteral("ppShape18"));
            // Controls inside the region are given the same x as the region itself, not a position
            // counted from its left edge.
            statusCell->setBounds(mm(x), 0, mm(c.width), mm(3.2));
            // The cell follows the height of the wrapped text, as the plain cells of the other
            // columns do, so the row keeps one lower edge.
            statusCell->setStretchWithParent(true);
            statusText = region->add<DBText>(QStringLiteral("ppDBText24"));
            statusText->setDataField(QStringLiteral("STATUS"));
            statusText->setBounds(mm(x + 0.3), mm(0.35), mm(c.width - 0.6), mm(2.6));
            statusText->setFont(QStringLiteral("Arial"), 6);
            statusText->setAlignment(HAlign::Center);
            statusText->setWordWrap(true);
            statusText->setStretch(true);
        } else {
            auto* cell = box(row, QStringLiteral("cell_%1").arg(QString::fromLatin1(c.field)), x, 0,
                             c.width, 3.2);
            cell->setStretchWithParent(true);
            // Inset by 0.4 mm on both sides, so that the text does not touch the cell's border.
            auto* t = field(row, QStringLiteral("txt_%1").arg(QString::fromLatin1(c.field)),
                            QString::fromLatin1(c.field), x + 0.4, 0.3, c.width - 0.8, 2.6,
                            std::string_view(c.field) == "ANOMALIAS" ? 6 : 7, c.align);
            // The part after the semicolon is the form for negative values.
            if (std::string_view(c.field) == "VALOR_PH")
                t->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
        }
        x += c.width;
    }
    // The same controls print every reading, so both colours are set in both cases; otherwise the
    // red of one anomaly would stay for the rows after it.
    row->setBeforePrint([this](QObject*) {
        const bool anomaly =
            !readingsPipe.value(QStringLiteral("ANOMALIAS")).toString().trimmed().isEmpty();
        statusCell->setBrushColor(anomaly ? QColor(Qt::red) : QColor(Qt::white));
        statusText->setFontColor(anomaly ? QColor(Qt::white) : QColor(Qt::black));
    });
    // Has to run before the sub-report starts on its rows. The totals are loaded here too, so that
    // the group footer, which prints later, finds them in place.
    detail->setBeforePrint([this](QObject*) {
        const int id = openings.value(QStringLiteral("ID_ABERTURA")).toInt();
        readingsPipe.setData({QStringLiteral("LOTE"), QStringLiteral("SEQUENCIAL"),
                              QStringLiteral("BANDA"), QStringLiteral("PROCEDENCIA"),
                              QStringLiteral("NUMERO_DIA"), QStringLiteral("VALOR_PH"),
                              QStringLiteral("STATUS"), QStringLiteral("ANOMALIAS")},
                             readingRows_[id]);
        totals.setData({QStringLiteral("STATUS"), QStringLiteral("QUANTIDADE")}, totalRows_[id]);
    });

    // Group footer: totals with a calculated sum and, under it, the legend kept together.
    Band* gf = group->footer();
    gf->setHeight(mm(4));
    gf->setStretch(true);
    auto* totalsSub = gf->add<SubReport>(QStringLiteral("ppSubReport1"));
    totalsSub->setBounds(0, mm(2), mm(188.1), mm(2));
    totalsSub->setKeepTogether(true);
    ChildReport* tr = totalsSub->report();
    tr->setDataPipeline(&totals);
    Band* tTitle = tr->addBand(BandType::Title);
    // Holds the bar and the column heads, 5 mm each.
    tTitle->setHeight(mm(10));
    box(tTitle, QStringLiteral("tBar"), 0, 0, 63.5, 5, kSilver);
    label(tTitle, QStringLiteral("tTitulo"), QStringLiteral("Total de Meias Carcaças"), 1, 0.6, 60,
          4, 9, true);
    box(tTitle, QStringLiteral("tHdr1"), 0, 5, 41.8, 5);
    label(tTitle, QStringLiteral("tHdrStatus"), QStringLiteral("Status"), 1, 5.8, 40, 3.5, 8);
    // 41.8 + 21.7 = 63.5, the width of the bar above.
    box(tTitle, QStringLiteral("tHdr2"), 41.8, 5, 21.7, 5);
    label(tTitle, QStringLiteral("tHdrQtd"), QStringLiteral("Quantidade"), 42.3, 6, 20.5, 3.5, 7,
          false, HAlign::Right);
    Band* tRow = tr->addBand(BandType::Detail);
    tRow->setHeight(mm(3.6));
    // The rows have upright lines instead of boxes. The lines are 0.3 mm wide and drawn on the
    // side that meets the title's boxes: 41.5 + 0.3 = 41.8 and 63.2 + 0.3 = 63.5.
    auto* l1 = tRow->add<Line>(QStringLiteral("tV1"));
    l1->setBounds(0, 0, mm(0.3), mm(3.6));
    l1->setPosition(LinePosition::Left);
    auto* l2 = tRow->add<Line>(QStringLiteral("tV2"));
    l2->setBounds(mm(41.5), 0, mm(0.3), mm(3.6));
    l2->setPosition(LinePosition::Right);
    auto* l3 = tRow->add<Line>(QStringLiteral("tV3"));
    l3->setBounds(mm(63.2), 0, mm(0.3), mm(3.6));
    l3->setPosition(LinePosition::Right);
    field(tRow, QStringLiteral("tStatus"), QStringLiteral("STATUS"), 1, 0.3, 40, 3, 7);
    field(tRow, QStringLiteral("tQtd"), QStringLiteral("QUANTIDADE"), 42.3, 0.3, 20.5, 3, 7,
          HAlign::Right);
    Band* tSum = tr->addBand(BandType::Summary);
    tSum->setObjectName(QStringLiteral("ppSummaryBand2"));
    tSum->setHeight(mm(6));
    // The legend starts at 6 mm, where the band's own height ends, so without stretching there
    // would be no room for it.
    tSum->setStretch(true);
    box(tSum, QStringLiteral("tSumBox"), 0, 0, 63.5, 4.5);
    // Works on the rows that the detail handler loaded: 26 + 4 gives 30 for an opening with 30
    // readings.
    auto* sum = tSum->add<DBCalc>(QStringLiteral("ppDBCalc1"));
    sum->setDataField(QStringLiteral("QUANTIDADE"));
    sum->setBounds(mm(42.3), mm(0.6), mm(20.5), mm(3.5));
    sum->setFont(QStringLiteral("Arial"), 7);
    sum->setAlignment(HAlign::Right);
    auto* legendSub = tSum->add<SubReport>(QStringLiteral("ppSubReport4"));
    legendSub->setBounds(0, mm(6), mm(104), mm(2));
    legendSub->setKeepTogether(true);
    ChildReport* lr = legendSub->report();
    // These rows are the same for every chamber, so no handler reloads them.
    lr->setDataPipeline(&legend);
    Band* lTitle = lr->addBand(BandType::Title);
    lTitle->setHeight(mm(10));
    box(lTitle, QStringLiteral("lBar"), 0, 0, 104, 5, kSilver);
    label(lTitle, QStringLiteral("lTitulo"), QStringLiteral("Legenda"), 1, 0.6, 60, 4, 9, true);
    box(lTitle, QStringLiteral("lHdr1"), 0, 5, 72.5, 5);
    label(lTitle, QStringLiteral("lHdrDesc"), QStringLiteral("Descrição"), 1, 6, 60, 3.5, 8);
    // 72.5 + 31.5 = 104, the width of the bar above.
    box(lTitle, QStringLiteral("lHdr2"), 72.5, 5, 31.5, 5);
    label(lTitle, QStringLiteral("lHdrPh"), QStringLiteral("pH Aceito"), 73, 6, 30.5, 3.5, 8, false,
          HAlign::Right);
    Band* lRow = lr->addBand(BandType::Detail);
    lRow->setHeight(mm(3.6));
    // One frame around the whole row; the line below divides it at 72.5 mm, where the two boxes of
    // the title meet.
    box(lRow, QStringLiteral("lFrame"), 0, 0, 104, 3.6);
    auto* div = lRow->add<Line>(QStringLiteral("lDiv"));
    div->setBounds(mm(72.5), 0, mm(0.3), mm(3.6));
    div->setPosition(LinePosition::Left);
    field(lRow, QStringLiteral("lDesc"), QStringLiteral("DESCRICAO"), 1, 0.3, 70, 3, 7);
    field(lRow, QStringLiteral("lPh"), QStringLiteral("PH"), 73, 0.3, 30.5, 3, 7, HAlign::Right);

    // Page footer: signatures, a rule, the user, the emission date and the page.
    Band* footer = report.addBand(BandType::PageFooter);
    footer->setHeight(mm(22.5));
    const char* signatures[] = {"Inspetor de Qualidade", "Supervisor de Qualidade",
                                "Garantia de Qualidade"};
    // Left edges of three lines of 58.7 mm: 5, 112.8 and 220.6. The last line ends at 279.3, as
    // far from the right edge as the first is from the left.
    const double sx[] = {5, (W - 58.7) / 2, W - 63.7};
    for (int i = 0; i < 3; ++i) {
        auto* line = footer->add<Line>(QStringLiteral("sig%1").arg(i));
        line->setBounds(mm(sx[i]), mm(8), mm(58.7), mm(1));
        // The caption takes the left edge and width of its line, so centring puts it under the
        // middle.
        label(footer, QStringLiteral("sigCap%1").arg(i), QString::fromUtf8(signatures[i]), sx[i],
              8.6, 58.7, 3.5, 8, true, HAlign::Center);
    }
    auto* rule = footer->add<Line>(QStringLiteral("rule"));
    rule->setBounds(0, mm(14), mm(W), mm(1));
    rule->setWeight(points(0.75));
    label(footer, QStringLiteral("lblSoftware"), QStringLiteral("VERDALIS Software"), 0, 15, 50,
          3.5, 8);
    label(footer, QStringLiteral("ppNomeUsuario"), QStringLiteral("Usuario:"), 110, 15, 14, 3.5, 8);
    label(footer, QStringLiteral("lblUsuario"), QStringLiteral("OPERADOR"), 124, 15, 40, 3.5, 8);
    label(footer, QStringLiteral("ppLabel7"), QStringLiteral("Emissão:"), 205, 15, 15, 3.5, 8);
    auto* date = footer->add<SystemVariable>(QStringLiteral("ppSystemVariable1"));
    date->setVarType(SystemVariableType::PrintDateTime);
    // The variable holds date and time; the format prints the date only.
    date->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    date->setBounds(mm(220), mm(15), mm(20), mm(3.5));
    date->setFont(QStringLiteral("Arial"), 8);
    auto* pageDesc = footer->add<SystemVariable>(QStringLiteral("ppSystemVariable2"));
    pageDesc->setVarType(SystemVariableType::PageSetDesc);
    // Starts at 244.3, clear of the date field, which ends at 240.
    pageDesc->setBounds(mm(W - 40), mm(15), mm(40), mm(3.5));
    pageDesc->setFont(QStringLiteral("Arial"), 8);
    pageDesc->setAlignment(HAlign::Right);
}

} // namespace rpt::test
