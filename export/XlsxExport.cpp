#include "export/XlsxExport.h"

#include "export/RegisterExtract.h"
#include "export/SheetNames.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace exporting {

namespace {

constexpr int kReadingColumnsWidth[] = {7, 8, 7, 12, 18, 7, 48, 22};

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
        dataHora = workbook_add_format(book);
        format_set_num_format(dataHora, "dd/mm/yyyy hh:mm:ss");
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

// Writes one sheet row after row; every call goes to the next free row unless told.
class SheetWriter {
public:
    SheetWriter(lxw_worksheet* sheet, const Formats& formats) : sheet_(sheet), f_(formats) {}

    lxw_row_t row() const { return row_; }
    void nextRow(int by = 1) { row_ += by; }

    void text(lxw_col_t col, const QString& value, lxw_format* format = nullptr) {
        worksheet_write_string(sheet_, row_, col, value.toUtf8().constData(), format);
    }

    // A value as typed: numbers as numbers, date-times as dates (a whole day without the
    // time), text as text, null as a blank cell that still carries the format.
    void value(lxw_col_t col, const CellValue& value, lxw_format* number, lxw_format* textFormat,
               lxw_format* dateFormat = nullptr, lxw_format* dateTimeFormat = nullptr) {
        switch (value.typeId()) {
        case QMetaType::Double: {
            worksheet_write_number(sheet_, row_, col, value.toDouble(), number);
            return;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            lxw_datetime lxw = lxwDateTime(dt);
            const bool wholeDay = dt.time() == QTime(0, 0);
            lxw_format* format = wholeDay ? (dateFormat ? dateFormat : f_.data)
                                          : (dateTimeFormat ? dateTimeFormat : f_.dataHora);
            worksheet_write_datetime(sheet_, row_, col, &lxw, format);
            return;
        }
        case QMetaType::QString:
            text(col, value.toString(), textFormat);
            return;
        default:
            worksheet_write_blank(sheet_, row_, col, textFormat);
        }
    }

    void labelled(const std::vector<LabelledValue>& items) {
        for (const LabelledValue& item : items) {
            text(0, item.label, f_.negrito);
            value(1, item.value, nullptr, nullptr);
            nextRow();
        }
    }

private:
    lxw_worksheet* sheet_;
    const Formats& f_;
    lxw_row_t row_ = 0;
};

void writeOpening(lxw_worksheet* sheet, const Formats& f, const RegisterExtract& extract,
                  const OpeningExtract& opening) {
    const std::vector<QString> captions = readingCaptions();
    for (lxw_col_t c = 0; c < captions.size() && c < std::size(kReadingColumnsWidth); ++c)
        worksheet_set_column(sheet, c, c, kReadingColumnsWidth[c], nullptr);
    // The labels of the header blocks are longer than the first column's readings.
    worksheet_set_column(sheet, 0, 0, 30, nullptr);

    SheetWriter w(sheet, f);
    w.text(0, extract.titulo, f.titulo);
    w.nextRow(2);
    w.labelled(extract.filtros);
    w.nextRow();
    w.labelled(opening.header);
    w.text(0, QStringLiteral("Identificação dos Lotes:"), f.negrito);
    for (size_t i = 0; i < opening.lotes.size(); ++i)
        w.value(static_cast<lxw_col_t>(i + 1), opening.lotes[i], nullptr, nullptr);
    w.nextRow(2);

    for (size_t c = 0; c < captions.size(); ++c)
        w.text(static_cast<lxw_col_t>(c), captions[c], f.cabecalho);
    const lxw_row_t firstReading = w.row();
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
        worksheet_autofilter(sheet, firstReading, 0, w.row() - 1,
                             static_cast<lxw_col_t>(captions.size() - 1));
    worksheet_freeze_panes(sheet, firstReading + 1, 0);
    w.nextRow();

    w.text(0, QStringLiteral("Total de Meias Carcaças"), f.negrito);
    w.nextRow();
    w.text(0, QStringLiteral("Status"), f.cabecalho);
    w.text(1, QStringLiteral("Quantidade"), f.cabecalho);
    w.nextRow();
    double soma = 0;
    for (const StatusCount& total : opening.totais) {
        w.text(0, total.status, f.texto[0]);
        w.value(1, total.quantidade, f.numero[0], f.texto[0]);
        soma += total.quantidade.toDouble();
        w.nextRow();
    }
    w.text(0, QStringLiteral("Total"), f.negrito);
    worksheet_write_number(sheet, w.row(), 1, soma, f.numero[0]);
    w.nextRow(2);

    if (!opening.legenda.empty()) {
        w.text(0, QStringLiteral("Legenda"), f.negrito);
        w.nextRow();
        w.text(0, QStringLiteral("Descrição"), f.cabecalho);
        w.text(1, opening.legendaTitulo, f.cabecalho);
        w.nextRow();
        for (const LegendRow& legenda : opening.legenda) {
            w.text(0, legenda.descricao, f.texto[0]);
            w.text(1, legenda.ph, f.texto[0]);
            w.nextRow();
        }
    }
}

void writeReasons(lxw_worksheet* sheet, const Formats& f, const RegisterExtract& extract) {
    worksheet_set_column(sheet, 0, 0, 10, nullptr);
    worksheet_set_column(sheet, 1, 1, 60, nullptr);
    worksheet_set_column(sheet, 2, 2, 12, nullptr);
    SheetWriter w(sheet, f);
    w.text(0, QStringLiteral("Motivo Desclassificações"), f.titulo);
    w.nextRow(2);
    w.text(0, QStringLiteral("Código"), f.cabecalho);
    w.text(1, QStringLiteral("Descrição"), f.cabecalho);
    w.text(2, QStringLiteral("Quantidade"), f.cabecalho);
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
    worksheet_write_number(sheet, w.row(), 2, soma, f.numero[0]);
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

} // namespace

void writeXlsx(const RegisterExtract& extract, const QString& fileName) {
    // libxlsxwriter writes to a path of its own; the finished workbook is then copied into
    // the safe file, so the target appears whole or not at all.
    const QTemporaryDir work;
    if (!work.isValid())
        throw rpt::Error(rpt::cannotWriteMessage(fileName, work.errorString()));
    const QByteArray workbookPath = QFile::encodeName(work.filePath(QStringLiteral("r10.xlsx")));
    const QByteArray tmpdir = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out in order; a big day stays small
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = workbook_new_opt(workbookPath.constData(), &options);
    if (!book)
        throw rpt::Error(rpt::cannotWriteMessage(fileName, QStringLiteral("libxlsxwriter")));
    {
        const Formats formats(book);
        SheetNames names;
        auto addSheet = [&](const QString& wanted) {
            const QByteArray name = names.add(wanted).toUtf8();
            lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
            if (!sheet) {
                workbook_close(book);
                throw rpt::Error(rpt::cannotWriteMessage(
                    fileName,
                    QStringLiteral("nome de planilha recusado: %1").arg(QString::fromUtf8(name))));
            }
            return sheet;
        };
        for (const OpeningExtract& opening : extract.openings)
            writeOpening(addSheet(wantedName(extract, opening)), formats, extract, opening);
        if (!extract.motivos.empty())
            writeReasons(addSheet(QStringLiteral("Motivo Desclassificações")), formats, extract);
        if (extract.openings.empty() && extract.motivos.empty())
            addSheet(QStringLiteral("R10"));
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        throw rpt::Error(
            rpt::cannotWriteMessage(fileName, QString::fromUtf8(lxw_strerror(closed))));

    QFile workbook(QFile::decodeName(workbookPath));
    if (!workbook.open(QIODevice::ReadOnly))
        throw rpt::Error(rpt::cannotWriteMessage(fileName, workbook.errorString()));
    rpt::SafeFile out(fileName);
    out.device().write(workbook.readAll());
    out.commit();
}

} // namespace exporting
