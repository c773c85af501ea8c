#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace exporttest {

// A cell as the workbook stores it.
struct XlsxCell {
    enum class Kind { Number, Text, Blank };
    Kind kind = Kind::Blank;
    double number = 0;
    QString text;
    QString numberFormat; // the format code of the cell's style ("General" when none)
    QString fill;         // the solid fill's ARGB ("" when none)
};

struct XlsxSheet {
    QString name;
    // Rows by index (0-based), cells by column index.
    QMap<int, QMap<int, XlsxCell>> rows;

    const XlsxCell* cell(int row, int col) const;
    QString text(int row, int col) const; // the cell's text, or "" when it is not text
    // The first row from `from` on whose column 0 holds `text`, or -1.
    int findRow(const QString& text, int from = 0) const;
};

// Reads an .xlsx back (a zip of XML, opened with `unzip -p`): the sheets in workbook order
// with their cells, number formats and fills. Adds a test failure and returns nothing when
// the file cannot be read.
std::vector<XlsxSheet> readXlsx(const QString& fileName);

// One member of the zip, or an empty array.
QByteArray unzipMember(const QString& zipFile, const QString& member);

// Excel's serial day number (1900 date system) as a date and time.
QString serialToText(double serial, const QString& format);

} // namespace exporttest
