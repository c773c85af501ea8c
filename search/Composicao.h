#pragma once

#include <QString>
#include <QStringList>

// Text composition of the search dialog's statement. Everything the user types reaches the
// statement only as the content of one single-quoted literal.
namespace search {

// The three case choices of the search row, in their order on screen.
enum class CaseChoice { Maiusculas, Minusculas, Identico };

// The operator items, in the order the operator box lists them.
QStringList operatorItems();

// The word as the chosen case compares it: only the letters a-z / A-Z change, accented
// letters and everything else stay as typed.
QString searchWord(CaseChoice choice, const QString& word);

// The searched column: the field name as a double-quoted identifier, wrapped in Upper or
// Lower for the case-folding choices. An inner double quote is doubled so a field name can
// never end the identifier early.
QString columnExpression(CaseChoice choice, const QString& fieldName);

// Comparison part of the WHERE line: operator, blank, literal, trailing blank. The word is
// trimmed of blanks and control characters and written with every single quote doubled.
// An operator outside the list is refused (std::invalid_argument).
QString predicado(const QString& operador, const QString& valor);

// Marker lines of the wrapped statement.
inline constexpr auto WhereMarker = "/* Clausula WHERE */";
inline constexpr auto OrderByMarker = "/* Clausula ORDER BY */";

// The caller's statement as a derived table T, with the two marker lines after it.
QStringList wrappedStatement(const QString& sql);

// Replaces what stands between the WHERE marker and the ORDER BY marker (the last line
// holding each counts) by the marker and whereLine. Lines are left alone when a marker is
// missing or out of order.
void replaceWhereClause(QStringList& lines, const QString& whereLine);

// The flag condition appended after the statement: " AND <flag> = 1 " for active only,
// " AND <flag> = 0 " for inactive only, an empty line for both.
QString flagConditionLine(const QString& flagField, bool ativos, bool inativos);

} // namespace search
