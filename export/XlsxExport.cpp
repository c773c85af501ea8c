#include "export/XlsxExport.h"

#include "export/RegisterExtract.h"
#include "export/SheetNames.h"
#include "export/WorkbookScratch.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/SafeFile.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>
#include <xlsxwriter.h>

namespace exporting {

namespace {

// Widths in characters of the default font. Text wider than this is shown wrapped in its
// cell's width by the reader's choice; numbers and dates are never cut (they would show
// "###").
constexpr double kWidestText = 48;
constexpr double kPadding = 2;
constexpr double kBoldFactor = 1.1;
constexpr double kDefaultWidth = 8.43 - kPadding;
// A4, as the register prints.
constexpr std::uint8_t kPaperA4 = 9;

// The cell formats of one workbook; libxlsxwriter owns them and frees them with it.
struct Formats {
    explicit Formats(lxw_workbook* book) {
        titulo = workbook_add_format(book);
        format_set_bold(titulo);
        format_set_font_size(titulo, 14);
        negrito = workbook_add_format(book);
        format_set_bold(negrito);
        cabecalho = workbook_add_format(book);
        format_set_bold(cabecalho);
        format_set_bg_color(cabecalho, 0xC0C0C0);
        format_set_border(cabecalho, LXW_BORDER_THIN);
        format_set_text_wrap(cabecalho);
        data = workbook_add_format(book);
        format_set_num_format(data, "dd/mm/yyyy");
        format_set_align(data, LXW_ALIGN_LEFT);
        // Numbers among the header blocks' values start where their texts start.
        aEsquerda = workbook_add_format(book);
        format_set_num_format(aEsquerda, "General");
        format_set_align(aEsquerda, LXW_ALIGN_LEFT);
        dataHora = workbook_add_format(book);
        format_set_num_format(dataHora, "dd/mm/yyyy hh:mm:ss");
        format_set_align(dataHora, LXW_ALIGN_LEFT);
        for (int red = 0; red < 2; ++red) {
            texto[red] = workbook_add_format(book);
            numero[red] = workbook_add_format(book);
            ph[red] = workbook_add_format(book);
            format_set_num_format(ph[red], "0.00");
            // Lots, sequences, SISBOV numbers and counts are whole: "General" would show a
            // 15-digit SISBOV number as 1.05E+14.
            format_set_num_format(numero[red], "0");
            for (lxw_format* f : {texto[red], numero[red], ph[red]}) {
                format_set_border(f, LXW_BORDER_THIN);
                if (red) {
                    format_set_bg_color(f, LXW_COLOR_RED);
                    format_set_font_color(f, LXW_COLOR_WHITE);
                }
            }
        }
    }
    lxw_format* titulo;
    lxw_format* negrito;
    lxw_format* cabecalho;
    lxw_format* data;
    lxw_format* aEsquerda;
    lxw_format* dataHora;
    lxw_format* texto[2];
    lxw_format* numero[2];
    lxw_format* ph[2];
};

lxw_datetime lxwDateTime(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return lxw_datetime{d.year(), d.month(),  d.day(),
                        t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// A code the database keeps as text but that is a whole number ("12"), without a leading
// zero a number would lose.
bool isWholeNumberText(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^(0|[1-9][0-9]{0,14})$"));
    return whole.match(text).hasMatch();
}

// The characters a number takes in a whole ("0") or two-decimal ("0.00") format.
double numberWidth(double value, bool twoDecimals) {
    const double shown = twoDecimals ? std::round(value * 100) / 100 : std::round(value);
    return static_cast<double>(QString::number(shown, 'f', twoDecimals ? 2 : 0).size());
}

double textWidth(const QString& text) {
    qsizetype widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, line.size());
    return static_cast<double>(widest);
}

// Writes one sheet row after row; every call goes to the next free row unless told. Keeps
// the width each column needs, for widths that fit the contents.
class SheetWriter {
public:
    SheetWriter(lxw_worksheet* sheet, const Formats& formats) : sheet_(sheet), f_(formats) {}

    lxw_row_t row() const { return row_; }
    void nextRow(int by = 1) { row_ += by; }

    // Text with `spills` reaches over the empty cells to its right and asks no width.
    void text(lxw_col_t col, const QString& value, lxw_format* format = nullptr,
              bool spills = false) {
        worksheet_write_string(sheet_, row_, col, value.toUtf8().constData(), format);
        if (!spills)
            need(col, std::min(textWidth(value), kWidestText), format);
    }

    // A value as typed: numbers as numbers, date-times as dates (a whole day without the
    // time), text as text (a whole number in text as a number), null as a blank cell that
    // still carries the format.
    void value(lxw_col_t col, const CellValue& value, lxw_format* number, lxw_format* textFormat,
               bool spills = false) {
        switch (value.typeId()) {
        case QMetaType::Double:
            writeNumber(col, value.toDouble(), number);
            return;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            lxw_datetime lxw = lxwDateTime(dt);
            const bool wholeDay = dt.time() == QTime(0, 0);
            worksheet_write_datetime(sheet_, row_, col, &lxw, wholeDay ? f_.data : f_.dataHora);
            need(col, wholeDay ? 10 : 19, nullptr);
            return;
        }
        case QMetaType::QString: {
            const QString text = value.toString();
            if (isWholeNumberText(text))
                writeNumber(col, text.toDouble(), number ? number : f_.numero[0]);
            else
                this->text(col, text, textFormat, spills);
            return;
        }
        default:
            worksheet_write_blank(sheet_, row_, col, textFormat);
        }
    }

    // Labels in the first column, reaching over the empty cells up to their values in
    // `valueColumn`, so the table's first column keeps its own width.
    void labelled(const std::vector<LabelledValue>& items, lxw_col_t valueColumn) {
        for (const LabelledValue& item : items) {
            text(0, item.label, f_.negrito, true);
            value(valueColumn, item.value, f_.aEsquerda, nullptr, true);
            nextRow();
        }
    }

    // Text in the first column that spans up to `last` (a merged cell, bordered whole).
    void spanned(lxw_col_t last, const QString& value, lxw_format* format) {
        if (last == 0) {
            text(0, value, format);
            return;
        }
        worksheet_merge_range(sheet_, row_, 0, row_, last, value.toUtf8().constData(), format);
    }

    // The first column past the first one whose left edge lies beyond `chars` of bold text
    // starting in the first column, with the widths asked so far.
    lxw_col_t columnPast(const std::vector<QString>& labels) const {
        double chars = 0;
        for (const QString& label : labels)
            chars = std::max(chars, textWidth(label) * kBoldFactor);
        double edge = 0;
        lxw_col_t col = 0;
        while (edge < chars) {
            const auto known = widths_.find(col);
            edge += (known != widths_.end() ? known->second : kDefaultWidth) + kPadding;
            ++col;
        }
        return std::max<lxw_col_t>(col, 1);
    }

    // Sets every written column to the width its contents need.
    void fitColumns() {
        for (const auto& [col, width] : widths_)
            worksheet_set_column(sheet_, col, col, width + kPadding, nullptr);
    }

private:
    void writeNumber(lxw_col_t col, double number, lxw_format* format) {
        worksheet_write_number(sheet_, row_, col, number, format);
        const bool twoDecimals = format == f_.ph[0] || format == f_.ph[1];
        need(col,
             format ? numberWidth(number, twoDecimals)
                    : static_cast<double>(QString::number(number).size()),
             format);
    }

    void need(lxw_col_t col, double chars, lxw_format* format) {
        const bool bold = format == f_.negrito || format == f_.cabecalho;
        double& width = widths_[col];
        width = std::max(width, bold ? chars * kBoldFactor : chars);
    }

    lxw_worksheet* sheet_;
    const Formats& f_;
    lxw_row_t row_ = 0;
    std::map<lxw_col_t, double> widths_;
};

// "&" starts a code in a page header; a literal one is doubled.
QByteArray headerText(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped.toUtf8();
}

// Printed landscape on A4, as many pages long as it takes but one page wide, the table's
// heading row repeated on every page, the register's title and the sheet's subject in the
// page header and the page number in the footer.
void setUpPages(lxw_worksheet* sheet, lxw_row_t heading, const QString& title,
                const QString& subject) {
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, kPaperA4);
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, heading, heading);
    worksheet_set_margins(sheet, 0.4, 0.4, 0.7, 0.6);
    // A page header holds at most 255 characters.
    const QByteArray header =
        ("&L&\"-,Bold\"" + headerText(title) + "&R" + headerText(subject)).left(255);
    worksheet_set_header(sheet, header.constData());
    worksheet_set_footer(sheet, "&CPágina &P de &N");
}

QString headerText(const OpeningExtract& opening, const char* label) {
    for (const LabelledValue& item : opening.header)
        if (item.label == QString::fromUtf8(label)) {
            if (item.value.typeId() == QMetaType::QDateTime)
                return item.value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
            return item.value.toString();
        }
    return {};
}

QString filterText(const RegisterExtract& extract, const char* label) {
    for (const LabelledValue& item : extract.filtros)
        if (item.label == QString::fromUtf8(label)) {
            if (item.value.typeId() == QMetaType::QDateTime)
                return item.value.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
            return item.value.toString();
        }
    return {};
}

// An opening's sheet: its readings table first, its heading the only row kept in view
// while scrolling, then the tallies, and below them the register's header blocks (the
// page header's filters, the chamber header, the lots), which the printed pages carry in
// their page header.
void writeOpening(lxw_worksheet* sheet, const Formats& f, const RegisterExtract& extract,
                  const OpeningExtract& opening) {
    const std::vector<QString> captions = readingCaptions();
    SheetWriter w(sheet, f);
    for (size_t c = 0; c < captions.size(); ++c)
        w.text(static_cast<lxw_col_t>(c), captions[c], f.cabecalho);
    const lxw_row_t heading = w.row();
    w.nextRow();
    int phColumn = -1;
    for (size_t c = 0; c < captions.size(); ++c)
        if (captions[c] == QStringLiteral("pH"))
            phColumn = static_cast<int>(c);
    for (const ReadingRow& row : opening.rows) {
        const int red = row.vermelha ? 1 : 0;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            lxw_format* number = static_cast<int>(c) == phColumn ? f.ph[red] : f.numero[red];
            w.value(static_cast<lxw_col_t>(c), row.cells[c], number, f.texto[red]);
        }
        w.nextRow();
    }
    if (!opening.rows.empty())
        worksheet_autofilter(sheet, heading, 0, w.row() - 1,
                             static_cast<lxw_col_t>(captions.size() - 1));
    worksheet_freeze_panes(sheet, heading + 1, 0);
    w.nextRow();

    // Below the table, the first column of each block spans as many of the table's columns
    // as its longest text needs, so the lot column keeps its own width.
    const QString lotsLabel = QStringLiteral("Identificação dos Lotes:");
    std::vector<QString> labels{lotsLabel, QStringLiteral("Descrição")};
    for (const auto* block : {&extract.filtros, &opening.header})
        for (const LabelledValue& item : *block)
            labels.push_back(item.label);
    for (const StatusCount& total : opening.totais)
        labels.push_back(total.status);
    for (const LegendRow& legenda : opening.legenda)
        labels.push_back(legenda.descricao);
    const lxw_col_t valueColumn = w.columnPast(labels);

    w.text(0, QStringLiteral("Total de Meias Carcaças"), f.negrito, true);
    w.nextRow();
    w.spanned(valueColumn - 1, QStringLiteral("Status"), f.cabecalho);
    w.text(valueColumn, QStringLiteral("Quantidade"), f.cabecalho);
    w.nextRow();
    double soma = 0;
    for (const StatusCount& total : opening.totais) {
        w.spanned(valueColumn - 1, total.status, f.texto[0]);
        w.value(valueColumn, total.quantidade, f.numero[0], f.texto[0]);
        soma += total.quantidade.toDouble();
        w.nextRow();
    }
    w.text(0, QStringLiteral("Total"), f.negrito, true);
    w.value(valueColumn, soma, f.numero[0], f.texto[0]);
    w.nextRow(2);

    if (!opening.legenda.empty()) {
        w.text(0, QStringLiteral("Legenda"), f.negrito, true);
        w.nextRow();
        w.spanned(valueColumn - 1, QStringLiteral("Descrição"), f.cabecalho);
        w.text(valueColumn, opening.legendaTitulo, f.cabecalho);
        w.nextRow();
        for (const LegendRow& legenda : opening.legenda) {
            w.spanned(valueColumn - 1, legenda.descricao, f.texto[0]);
            w.text(valueColumn, legenda.ph, f.texto[0]);
            w.nextRow();
        }
        w.nextRow();
    }

    w.text(0, extract.titulo, f.titulo, true);
    w.nextRow(2);
    w.labelled(extract.filtros, valueColumn);
    w.nextRow();
    w.labelled(opening.header, valueColumn);
    w.text(0, lotsLabel, f.negrito, true);
    for (size_t i = 0; i < opening.lotes.size(); ++i)
        w.value(static_cast<lxw_col_t>(valueColumn + i), opening.lotes[i], f.aEsquerda, nullptr);
    w.nextRow();

    w.fitColumns();
    const QString day = filterText(extract, "Data do Abate:");
    setUpPages(sheet, heading, extract.titulo,
               QStringLiteral("%1 - Abertura %2 - Abate %3")
                   .arg(opening.camara, headerText(opening, "Abertura:"), day));
}

void writeReasons(lxw_worksheet* sheet, const Formats& f, const RegisterExtract& extract) {
    SheetWriter w(sheet, f);
    w.text(0, QStringLiteral("Código"), f.cabecalho);
    w.text(1, QStringLiteral("Descrição"), f.cabecalho);
    w.text(2, QStringLiteral("Quantidade"), f.cabecalho);
    const lxw_row_t heading = w.row();
    w.nextRow();
    double soma = 0;
    for (const ReasonCount& motivo : extract.motivos) {
        w.value(0, motivo.codigo, f.numero[0], f.texto[0]);
        w.text(1, motivo.descricao, f.texto[0]);
        w.value(2, motivo.quantidade, f.numero[0], f.texto[0]);
        soma += motivo.quantidade.toDouble();
        w.nextRow();
    }
    w.text(1, QStringLiteral("Total"), f.negrito);
    w.value(2, soma, f.numero[0], f.texto[0]);
    w.nextRow(2);
    w.text(0, QStringLiteral("Motivo Desclassificações"), f.titulo, true);
    w.nextRow();
    w.text(0, extract.titulo, f.negrito, true);
    worksheet_freeze_panes(sheet, heading + 1, 0);
    w.fitColumns();
    setUpPages(sheet, heading, extract.titulo,
               QStringLiteral("Motivo Desclassificações - Abate %1")
                   .arg(filterText(extract, "Data do Abate:")));
}

// The name an opening's sheet wants: its chamber, and its opening time when the chamber
// opened more than once in the selection.
QString wantedName(const RegisterExtract& extract, const OpeningExtract& opening) {
    int sameChamber = 0;
    for (const OpeningExtract& o : extract.openings)
        sameChamber += o.camara == opening.camara ? 1 : 0;
    if (sameChamber < 2)
        return opening.camara;
    for (const LabelledValue& item : opening.header)
        if (item.label == QStringLiteral("Abertura:") && item.value.canConvert<QDateTime>())
            return opening.camara + QLatin1Char(' ') +
                   item.value.toDateTime().toString(QStringLiteral("dd-MM hh'h'mm"));
    return opening.camara;
}

// One workbook of the library, freed with its scratch files however the writing ends.
class Book {
public:
    explicit Book(const WorkbookScratch& scratch) : scratch_(scratch) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go out in order; a big day stays small
        options.tmpdir = const_cast<char*>(scratch.scratchFolder().constData());
        book_ = workbook_new_opt(scratch.zipPath().constData(), &options);
        if (!book_)
            scratch.failed(QStringLiteral("a biblioteca de planilhas não iniciou"));
    }
    ~Book() {
        if (!book_)
            return;
        // The library closes a sheet's scratch file only when it packs the workbook.
        for (lxw_worksheet* sheet : sheets_)
            if (sheet->optimize_tmpfile) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
            }
        lxw_workbook_free(book_);
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    lxw_workbook* get() const { return book_; }

    lxw_worksheet* addSheet(const QByteArray& name) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name.constData());
        if (sheet)
            sheets_.push_back(sheet);
        return sheet;
    }

    // The library never looks at its writes to the sheets' scratch files: a full temporary
    // folder is seen here, with the system's reason, before the workbook is packed.
    void checkScratch() const {
        for (lxw_worksheet* sheet : sheets_) {
            FILE* file = sheet->optimize_tmpfile;
            if (!file)
                continue;
            errno = 0;
            if (std::fflush(file) != 0 || std::ferror(file))
                scratch_.refused(errno);
        }
    }

    // Packs the workbook into the scratch's file in memory; throws the one-line error.
    void close() {
        checkScratch();
        const lxw_error closed = workbook_close(book_);
        book_ = nullptr;
        if (closed != LXW_NO_ERROR)
            scratch_.failed(QString::fromUtf8(lxw_strerror(closed)));
    }

private:
    const WorkbookScratch& scratch_;
    lxw_workbook* book_ = nullptr;
    std::vector<lxw_worksheet*> sheets_;
};

} // namespace

void writeXlsx(const RegisterExtract& extract, const QString& fileName) {
    const WorkbookScratch scratch;
    Book book(scratch);
    {
        const Formats formats(book.get());
        SheetNames names;
        auto addSheet = [&](const QString& wanted) {
            const QByteArray name = names.add(wanted).toUtf8();
            lxw_worksheet* sheet = book.addSheet(name);
            if (!sheet)
                throw rpt::Error(rpt::cannotWriteMessage(
                    fileName,
                    QStringLiteral("nome de planilha recusado: %1").arg(QString::fromUtf8(name))));
            return sheet;
        };
        for (const OpeningExtract& opening : extract.openings) {
            writeOpening(addSheet(wantedName(extract, opening)), formats, extract, opening);
            book.checkScratch();
        }
        if (!extract.motivos.empty())
            writeReasons(addSheet(QStringLiteral("Motivo Desclassificações")), formats, extract);
        if (extract.openings.empty() && extract.motivos.empty())
            addSheet(QStringLiteral("R10"));
    }
    book.close();
    const QByteArray workbook = scratch.finishedWorkbook();
    rpt::SafeFile out(fileName);
    out.device().write(workbook);
    out.commit();
}

} // namespace exporting
