#pragma once

#include <QByteArray>
#include <QString>

namespace exporting {

struct RegisterExtract;

// The readings of the register as one table, the way a spreadsheet under pt_BR opens it:
// UTF-8 with a byte order mark, ';' between fields, ',' before decimals (pH with two),
// dates as dd/mm/yyyy [hh:mm:ss], CRLF line ends and RFC 4180 quoting (a field holding ';',
// '"' or a line break is quoted, its quotes doubled). Each row starts with the chamber and
// the opening's time, then the register's columns. A text that starts like a formula
// (=, +, -, @, tab, CR) gets a leading apostrophe, so that no spreadsheet runs it.
QByteArray csvBytes(const RegisterExtract& extract);

// Writes csvBytes to the file, whole or not at all; throws rpt::Error naming the file.
void writeCsv(const RegisterExtract& extract, const QString& fileName);

// One field as the table writes it (quoted when it must be).
QString csvField(const QString& text);

} // namespace exporting
