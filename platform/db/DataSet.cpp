/*
 * Keeps a table of rows, a cursor and the bof and eof flags in step. setData and clearData replace
 * the contents whole, the navigation methods move the cursor within them, and a change ends in
 * notify, which runs the listeners before the caller gets control back. A Field holds just a
 * pointer and a column index, so it must not outlive its data set.
 */
#include "platform/db/DataSet.h"

#include "platform/db/Error.h"

namespace db {

const FieldDef& Field::def() const { return dataSet_->fieldDefs().at(index_); }

const Value& Field::value() const { return dataSet_->currentValue(index_); }

int DataSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field DataSet::fieldByName(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

const Value& DataSet::currentValue(int column) const {
    // The result is a reference, so the value returned when there is no current row has to outlive
    // the call.
    static const Value empty;
    if (!active_ || rows_.empty()) return empty;
    return rows_.at(cursor_).at(column);
}

void DataSet::setValueAt(int row, int column, const Value& value) {
    rows_.at(row).at(column) = value;
    notify();
}

void DataSet::first() {
    cursor_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    notify();
}

void DataSet::next() {
    if (cursor_ + 1 < recordCount()) {
        ++cursor_;
        bof_ = false;
    } else {
        // The cursor stays on the last row: with 3 rows, the third call after first() leaves it at
        // 2 and sets eof_, which is what ends a read loop.
        eof_ = true;
    }
    notify();
}

void DataSet::prior() {
    if (cursor_ > 0) {
        --cursor_;
        eof_ = false;
    } else {
        bof_ = true;
    }
    notify();
}

void DataSet::last() {
    cursor_ = rows_.empty() ? 0 : recordCount() - 1;
    eof_ = true;
    bof_ = rows_.empty();
    notify();
}

void DataSet::setRecNo(int recNo) {
    // A number out of range, such as 0, is ignored and the listeners are not called.
    if (recNo < 1 || recNo > recordCount()) return;
    cursor_ = recNo - 1;
    bof_ = eof_ = false;
    notify();
}

bool DataSet::locate(const QString& fieldName, const Value& value) {
    const int col = fieldByName(fieldName).index();
    for (int r = 0; r < recordCount(); ++r) {
        const Value& v = rows_[r][col];
        // Null matches only null; other values compare by their text, so values of different types
        // match when their text is the same.
        const bool equal = (v.isNull() && value.isNull()) ||
                           (!v.isNull() && !value.isNull() && v.toString() == value.toString());
        if (equal) {
            setRecNo(r + 1);
            return true;
        }
    }
    return false;
}

void DataSet::addChangeListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

void DataSet::setData(std::vector<FieldDef> fields, std::vector<std::vector<Value>> rows) {
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    active_ = true;
    cursor_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    notify();
}

void DataSet::clearData() {
    fields_.clear();
    rows_.clear();
    active_ = false;
    cursor_ = 0;
    bof_ = eof_ = true;
    notify();
}

void DataSet::notify() {
    for (const auto& l : listeners_) l();
}

} // namespace db
