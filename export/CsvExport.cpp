#include "export/CsvExport.h"

#include "export/RegisterExtract.h"
#include "platform/reporting/SafeFile.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace exporting {

namespace {

const QChar kSeparator = u';';

// Numbers as the pt_BR locale writes them, without group separators (a spreadsheet would
// read "1.234" back as a decimal): the shortest exact form, or two decimals for pH.
QString numberText(double value, bool ph) {
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return ph ? locale.toString(value, 'f', 2)
              : locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

// A spreadsheet opening the file runs a field that starts like a formula; text from the
// database is shown, never run: such a field gets the apostrophe that marks text.
QString plainText(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && formulaStarts.contains(text.front()) ? u'\'' + text : text;
}

QString cellText(const CellValue& value, bool ph) {
    switch (value.typeId()) {
    case QMetaType::Double:
        return numberText(value.toDouble(), ph);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QString:
        return plainText(value.toString());
    default:
        return {};
    }
}

CellValue headerValue(const OpeningExtract& opening, const QString& label) {
    for (const LabelledValue& item : opening.header)
        if (item.label == label)
            return item.value;
    return {};
}

QString line(const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields)
        quoted << csvField(f);
    return quoted.join(kSeparator) + QStringLiteral("\r\n");
}

} // namespace

QString csvField(const QString& text) {
    if (!text.contains(kSeparator) && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString escaped = text;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QByteArray csvBytes(const RegisterExtract& extract) {
    const std::vector<QString> captions = readingCaptions();
    QStringList heading{QStringLiteral("Câmara"), QStringLiteral("Abertura")};
    int phColumn = -1;
    for (size_t c = 0; c < captions.size(); ++c) {
        heading << captions[c];
        if (captions[c] == QStringLiteral("pH"))
            phColumn = static_cast<int>(c);
    }
    QString text = line(heading);
    for (const OpeningExtract& opening : extract.openings) {
        const QString abertura = cellText(headerValue(opening, QStringLiteral("Abertura:")), false);
        for (const ReadingRow& row : opening.rows) {
            QStringList fields{opening.camara, abertura};
            for (size_t c = 0; c < row.cells.size(); ++c)
                fields << cellText(row.cells[c], static_cast<int>(c) == phColumn);
            text += line(fields);
        }
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

void writeCsv(const RegisterExtract& extract, const QString& fileName) {
    const QByteArray bytes = csvBytes(extract);
    rpt::SafeFile out(fileName);
    out.device().write(bytes);
    out.commit();
}

} // namespace exporting
