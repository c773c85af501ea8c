/*
 * Copies a query's field definitions and rows into this data set's own storage, so moving the
 * cursor and editing values afterwards do not involve the query.
 */
#include "platform/db/ClientDataSet.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace db {

void ClientDataSet::open() {
    // Checked before the old data is closed, so a missing provider throws and leaves the rows
    // already held in place.
    if (!provider_)
        throw Error(QStringLiteral("Missing data provider or data packet"));
    if (active())
        close();
    provider_->open();
    std::vector<FieldDef> fields = provider_->fieldDefs();
    std::vector<std::vector<Value>> rows;
    rows.reserve(provider_->recordCount());
    for (int r = 0; r < provider_->recordCount(); ++r) {
        std::vector<Value> row;
        row.reserve(fields.size());
        for (int c = 0; c < provider_->fieldCount(); ++c)
            row.push_back(provider_->valueAt(r, c));
        rows.push_back(std::move(row));
    }
    provider_->close();
    setData(std::move(fields), std::move(rows));
}

void ClientDataSet::close() {
    if (active())
        clearData();
}

} // namespace db
