#pragma once

#include "platform/reporting/Pipeline.h"

#include <QHash>

namespace db {
class DataSet;
class Value;
} // namespace db

namespace rpt {

// A report pipeline over a data set of the data-access layer (a client data set, usually).
// It moves the data set's own cursor, so event handlers that read the data set see the
// record being printed. Values come as QVariant: numbers as qint64 or double, date-times as
// QDateTime, text as QString, BLOBs as QByteArray, nulls as a null QVariant.
class DataSetPipeline : public Pipeline {
public:
    explicit DataSetPipeline(db::DataSet& dataSet) : dataSet_(dataSet) {}

    db::DataSet& dataSet() const { return dataSet_; }

    void first() override;
    void next() override;
    bool eof() const override;
    bool hasField(const QString& fieldName) const override;
    QVariant value(const QString& fieldName) const override;
    std::optional<QVariant> lookAhead(const QString& fieldName) const override;

    static QVariant toVariant(const db::Value& value);

private:
    int column(const QString& fieldName) const;

    db::DataSet& dataSet_;
    mutable QHash<QString, int> columns_;
};

} // namespace rpt
