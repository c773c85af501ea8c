#include "platform/reporting/Pipeline.h"

#include "platform/reporting/Error.h"

namespace rpt {

TablePipeline::TablePipeline(QStringList fieldNames, std::vector<std::vector<QVariant>> rows) {
    setData(std::move(fieldNames), std::move(rows));
}

void TablePipeline::setData(QStringList fieldNames, std::vector<std::vector<QVariant>> rows) {
    for (const auto& row : rows)
        if (row.size() != static_cast<size_t>(fieldNames.size()))
            throw Error(QStringLiteral("Row has %1 values for %2 fields")
                            .arg(row.size())
                            .arg(fieldNames.size()));
    names_ = std::move(fieldNames);
    columnCache_.clear();
    rows_ = std::move(rows);
    cursor_ = 0;
    eof_ = true;
}

void TablePipeline::appendRow(std::vector<QVariant> row) {
    if (row.size() != static_cast<size_t>(names_.size()))
        throw Error(
            QStringLiteral("Row has %1 values for %2 fields").arg(row.size()).arg(names_.size()));
    rows_.push_back(std::move(row));
}

void TablePipeline::clear() {
    rows_.clear();
    cursor_ = 0;
    eof_ = true;
}

void TablePipeline::first() {
    cursor_ = 0;
    eof_ = rows_.empty();
}

void TablePipeline::next() {
    if (cursor_ + 1 < recordCount())
        ++cursor_;
    else
        eof_ = true;
}

int TablePipeline::column(const QString& fieldName) const {
    if (const auto it = columnCache_.constFind(fieldName); it != columnCache_.cend())
        return *it;
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(fieldName, Qt::CaseInsensitive) == 0) {
            columnCache_.insert(fieldName, i);
            return i;
        }
    throw Error(QStringLiteral("Field '%1' not found").arg(fieldName));
}

bool TablePipeline::hasField(const QString& fieldName) const {
    return names_.contains(fieldName, Qt::CaseInsensitive);
}

QVariant TablePipeline::value(const QString& fieldName) const {
    const int c = column(fieldName);
    if (rows_.empty())
        return {};
    return rows_[cursor_][c];
}

std::optional<QVariant> TablePipeline::lookAhead(const QString& fieldName) const {
    const int c = column(fieldName);
    if (rows_.empty() || eof_ || cursor_ + 1 >= recordCount())
        return std::nullopt;
    return rows_[cursor_ + 1][c];
}

} // namespace rpt
