#pragma once

#include "platform/db/DataTypes.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace db {

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;
    int precision = 0;
    int scale = 0;
};

class DataSet;

// A field of the current record, read through its data set so it always follows the cursor.
class Field {
public:
    Field(const DataSet* dataSet, int index) : dataSet_(dataSet), index_(index) {}
    const FieldDef& def() const;
    const QString& fieldName() const { return def().name; }
    FieldType dataType() const { return def().type; }
    int index() const { return index_; }
    const Value& value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toString(); }
    int asInteger() const { return value().toInt(); }
    double asFloat() const { return value().toDouble(); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    QByteArray asBytes() const { return value().toBytes(); }

private:
    const DataSet* dataSet_;
    int index_;
};

// Rows held in memory with typed fields and a cursor: what queries, client data sets, grids
// and report pipelines read.
class DataSet {
public:
    virtual ~DataSet() = default;

    bool active() const { return active_; }
    const std::vector<FieldDef>& fieldDefs() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    // Field index by name without regard to case, or -1.
    int fieldIndex(const QString& name) const;
    Field fieldByName(const QString& name) const; // throws db::Error when there is none
    Field field(int index) const { return Field(this, index); }

    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // 1-based record number, 0 when empty.
    int recNo() const { return rows_.empty() ? 0 : cursor_ + 1; }
    void setRecNo(int recNo);
    // Moves to the first record whose field equals value (text compared exactly); false and
    // no move when none does.
    bool locate(const QString& fieldName, const Value& value);

    const Value& valueAt(int row, int column) const { return rows_.at(row).at(column); }
    const Value& currentValue(int column) const;
    // In-memory edits (a grid's tick marks): they live in this data set only and are never
    // sent back to the database; closing or reopening discards them.
    void setValueAt(int row, int column, const Value& value);

    // Called after open, close and every cursor move.
    void addChangeListener(std::function<void()> listener);

protected:
    void setData(std::vector<FieldDef> fields, std::vector<std::vector<Value>> rows);
    void clearData();
    void notify();

private:
    std::vector<FieldDef> fields_;
    std::vector<std::vector<Value>> rows_;
    int cursor_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool active_ = false;
    std::vector<std::function<void()>> listeners_;
};

} // namespace db
