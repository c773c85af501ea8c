/*
 * Turns a finished workbook back into cells that the export tests can compare. Each part is pulled
 * out of the zip by the external `unzip` program, which must be on the path, and parsed with a
 * stream reader. Styles and shared strings are loaded before the sheets, because a cell holds just
 * indexes into those two tables. The sheet list comes from the workbook part, and the cells are
 * then filled in by sheet position. Text lookups on the result go through cell(), so a missing
 * cell and one without text both read as an empty string.
 */
#include "tests/export/XlsxReader.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>

namespace exporttest {

namespace {

// Both vectors get one entry per xf and so keep equal lengths; readSheet relies on that when it
// checks an index against formats alone.
struct Styles {
    std::vector<QString> formats; // by style index
    std::vector<QString> fills;   // by style index
};

// Formats built into the file format have no numFmt element of their own. An id not listed here
// comes back as "builtin 9" or the like, so a failed comparison still shows which id the cell had.
QString builtinFormat(int id) {
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 2:
        return QStringLiteral("0.00");
    case 14:
        return QStringLiteral("mm-dd-yy");
    default:
        return QStringLiteral("builtin %1").arg(id);
    }
}

// A single pass is enough because a stylesheet puts numFmts and fills ahead of cellXfs, so both
// tables are complete when an xf is resolved. The flags keep out elements of the same name
// elsewhere: cellStyleXfs holds xf elements too, and counting those would shift every style index.
Styles readStyles(const QByteArray& xml) {
    QMap<int, QString> numFmts;
    std::vector<QString> fillColors;
    Styles styles;
    QXmlStreamReader r(xml);
    bool inFills = false, inXfs = false, inFill = false;
    QString currentFill;
    while (!r.atEnd()) {
        r.readNext();
        const auto name = r.name();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            if (name == QLatin1String("numFmt"))
                numFmts[a.value(QLatin1String("numFmtId")).toInt()] =
                    a.value(QLatin1String("formatCode")).toString();
            else if (name == QLatin1String("fills"))
                inFills = true;
            else if (inFills && name == QLatin1String("fill")) {
                inFill = true;
                // An empty string means no colour seen yet, while "-" marks a pattern that is not
                // solid. The marker keeps a following fgColor from being taken, and it is turned
                // back into an empty string when the fill ends.
                currentFill.clear();
            } else if (inFill && name == QLatin1String("patternFill") &&
                       a.value(QLatin1String("patternType")) != QLatin1String("solid"))
                currentFill = QStringLiteral("-");
            else if (inFill && name == QLatin1String("fgColor") && currentFill.isEmpty())
                currentFill = a.value(QLatin1String("rgb")).toString();
            else if (name == QLatin1String("cellXfs"))
                inXfs = true;
            else if (inXfs && name == QLatin1String("xf")) {
                const int fmt = a.value(QLatin1String("numFmtId")).toInt();
                const int fill = a.value(QLatin1String("fillId")).toInt();
                styles.formats.push_back(numFmts.contains(fmt) ? numFmts[fmt] : builtinFormat(fmt));
                styles.fills.push_back(fill < static_cast<int>(fillColors.size()) ? fillColors[fill]
                                                                                  : QString());
            }
        } else if (r.isEndElement()) {
            if (name == QLatin1String("fills"))
                inFills = false;
            else if (inFill && name == QLatin1String("fill")) {
                inFill = false;
                fillColors.push_back(currentFill == QStringLiteral("-") ? QString() : currentFill);
            } else if (name == QLatin1String("cellXfs"))
                inXfs = false;
        }
    }
    return styles;
}

// One si element may split its text over several t runs, for example "ab" and "c", which are
// joined into the single entry "abc". Pushing at the end of si, even when it is empty, keeps
// positions equal to the indexes the cells use.
std::vector<QString> readSharedStrings(const QByteArray& xml) {
    std::vector<QString> strings;
    QXmlStreamReader r(xml);
    QString current;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            current.clear();
        else if (r.isStartElement() && r.name() == QLatin1String("t"))
            current += r.readElementText();
        else if (r.isEndElement() && r.name() == QLatin1String("si"))
            strings.push_back(current);
    }
    return strings;
}

// "AB12" -> column 27 (0-based), row 11 (0-based).
std::pair<int, int> cellRef(const QString& ref) {
    // Column letters count from A = 1 to Z = 26 with no zero digit. For "AB" the loop gives 1,
    // then 1 * 26 + 2 = 28, and the final minus one makes it 27.
    int col = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        col = col * 26 + (ref.at(i++).unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, col - 1};
}

void readSheet(const QByteArray& xml, const Styles& styles, const std::vector<QString>& shared,
               XlsxSheet& sheet) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("c"))
            continue;
        const auto a = r.attributes();
        const auto [row, col] = cellRef(a.value(QLatin1String("r")).toString());
        const QString type = a.value(QLatin1String("t")).toString();
        // A cell without an s attribute yields 0 here, which is the default style.
        const int style = a.value(QLatin1String("s")).toInt();
        XlsxCell cell;
        if (style < static_cast<int>(styles.formats.size())) {
            cell.numberFormat = styles.formats[style];
            cell.fill = styles.fills[style];
        }
        QString value;
        bool hasValue = false;
        // readElementText() stops on the end tag of v or t, so the loop still meets the end of c
        // itself. A formula's f element is passed over and just its stored result is kept. An
        // empty c element ends at once and stays Blank, though it keeps its style. The atEnd()
        // test stops the loop on broken XML.
        while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement() &&
                (r.name() == QLatin1String("v") || r.name() == QLatin1String("t"))) {
                value += r.readElementText();
                hasValue = true;
            }
        }
        if (!hasValue) {
            cell.kind = XlsxCell::Kind::Blank;
        } else if (type == QLatin1String("s")) {
            cell.kind = XlsxCell::Kind::Text;
            // at() throws on an index outside the table instead of reading past its end.
            cell.text = shared.at(value.toInt());
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
            cell.kind = XlsxCell::Kind::Text;
            cell.text = value;
        } else {
            // Number cells normally carry no t attribute, so they arrive here with an empty type.
            cell.kind = XlsxCell::Kind::Number;
            cell.number = value.toDouble();
        }
        sheet.rows[row][col] = cell;
    }
}

} // namespace

// The pointer leads into the sheet's own map, so it holds only while the sheet lives and its rows
// are unchanged. nullptr means the file has no such cell, which differs from a Blank cell that has
// a style but no value.
const XlsxCell* XlsxSheet::cell(int row, int col) const {
    const auto r = rows.find(row);
    if (r == rows.end())
        return nullptr;
    const auto c = r->find(col);
    return c == r->end() ? nullptr : &*c;
}

QString XlsxSheet::text(int row, int col) const {
    const XlsxCell* c = cell(row, col);
    return c && c->kind == XlsxCell::Kind::Text ? c->text : QString();
}

int XlsxSheet::findRow(const QString& wanted, int from) const {
    // lowerBound() starts at the first stored row not before `from`, so gaps in the numbering cost
    // nothing. Since text() gives "" for a missing cell, a search for "" also matches a row
    // without column 0.
    for (auto r = rows.lowerBound(from); r != rows.end(); ++r)
        if (text(r.key(), 0) == wanted)
            return r.key();
    return -1;
}

QByteArray unzipMember(const QString& zipFile, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipFile, member});
    // A program that does not start, runs over 60 seconds, crashes or reports an error all end in
    // the same empty array, so callers cannot tell these from an empty member.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

std::vector<XlsxSheet> readXlsx(const QString& fileName) {
    const QByteArray workbook = unzipMember(fileName, QStringLiteral("xl/workbook.xml"));
    if (workbook.isEmpty()) {
        ADD_FAILURE() << "cannot read the workbook of " << fileName.toStdString();
        return {};
    }
    const Styles styles = readStyles(unzipMember(fileName, QStringLiteral("xl/styles.xml")));
    const std::vector<QString> shared =
        readSharedStrings(unzipMember(fileName, QStringLiteral("xl/sharedStrings.xml")));
    std::vector<XlsxSheet> sheets;
    QXmlStreamReader r(workbook);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sheet")) {
            XlsxSheet sheet;
            sheet.name = r.attributes().value(QLatin1String("name")).toString();
            sheets.push_back(sheet);
        }
    }
    // libxlsxwriter names the parts sheet1.xml, sheet2.xml, ... in workbook order.
    for (size_t i = 0; i < sheets.size(); ++i)
        readSheet(unzipMember(fileName, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)),
                  styles, shared, sheets[i]);
    return sheets;
}

QString serialToText(double serial, const QString& format) {
    // The 1900 system counts a 29 February 1900 that never existed. Starting from 30 December 1899
    // makes up for it from serial 61, 1 March 1900, onwards.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // One day is 86,400,000 ms: 45356.5 gives noon on 5 March 2024. Rounding matters because most
    // times of day have no exact binary fraction, and truncating could land a millisecond early
    // and show the previous second.
    const qint64 msecs = std::llround(serial * 86400000.0);
    return epoch.addMSecs(msecs).toString(format);
}

} // namespace exporttest
