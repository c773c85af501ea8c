#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace batch {

// What the report window lets a user choose, as a scheduled run gives it. Unset values take
// the window's own defaults: the first production line, today, every situation.
struct ReportChoices {
    std::optional<double> line; // Id_Linha_Producao
    std::optional<QDate> slaughterDate;
    int situation = 2; // 0 "Conforme", 1 "Não Conforme", 2 "Todas"
    QStringList destinations;
    QStringList lots;
    QStringList chambers;
};

// Parses a situation as a user writes it: conforme, nao-conforme (or não-conforme), todas,
// or the window's item index 0, 1, 2. Empty when the text is none of those.
std::optional<int> parseSituation(const QString& text);

// Parses dd/mm/yyyy (the window's format) or yyyy-mm-dd. Invalid when neither fits.
QDate parseSlaughterDate(const QString& text);

// Splits a list option: entries separated by commas, blanks around them dropped, empty
// entries skipped.
QStringList splitListOption(const QString& text);

} // namespace batch
