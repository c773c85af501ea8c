#pragma once

#include <QDate>
#include <QString>

namespace report {

// Text in single quotes with every inner single quote doubled: a value inserted into a
// statement this way can never end the literal early.
QString quotedLiteral(const QString& text);

// The three picker statements, composed for the search dialog. codigoEmpresa is the company
// of the current production line, inserted as a plain number.
QString destinoPickerSql();
QString lotePickerSql(qint64 codigoEmpresa, const QString& dateBoxText);
QString camaraPickerSql(qint64 codigoEmpresa, const QDate& dataAbate);

} // namespace report
