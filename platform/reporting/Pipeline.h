#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace rpt {

// Where a report reads its records. A pipeline has a cursor: first() moves to the first
// record, next() to the following one, and eof() turns true when next() is called on the
// last record (the cursor then stays on that last record, so footers printed at the end
// still read it). An empty or closed source is at eof() right after first().
class Pipeline {
public:
    virtual ~Pipeline() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    virtual bool hasField(const QString& fieldName) const = 0;
    // The field of the current record (null QVariant for a null value); throws rpt::Error
    // for a field the source does not have.
    virtual QVariant value(const QString& fieldName) const = 0;
    // The same field in the record after the current one, without moving the cursor;
    // nothing when the current record is the last. Group breaks are found this way, so a
    // group footer prints while the cursor is still on the group's last record.
    virtual std::optional<QVariant> lookAhead(const QString& fieldName) const = 0;
};

// A pipeline over rows held in memory: fixed data, tests, benchmarks.
class TablePipeline : public Pipeline {
public:
    TablePipeline() = default;
    TablePipeline(QStringList fieldNames, std::vector<std::vector<QVariant>> rows);

    void setData(QStringList fieldNames, std::vector<std::vector<QVariant>> rows);
    void appendRow(std::vector<QVariant> row);
    void clear();
    int recordCount() const { return static_cast<int>(rows_.size()); }
    int recNo() const { return cursor_ + 1; }

    void first() override;
    void next() override;
    bool eof() const override { return eof_; }
    bool hasField(const QString& fieldName) const override;
    QVariant value(const QString& fieldName) const override;
    std::optional<QVariant> lookAhead(const QString& fieldName) const override;

private:
    int column(const QString& fieldName) const;

    QStringList names_;
    mutable QHash<QString, int> columnCache_;
    std::vector<std::vector<QVariant>> rows_;
    int cursor_ = 0;
    bool eof_ = true;
};

} // namespace rpt
