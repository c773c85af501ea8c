#pragma once

#include "platform/db/DataSet.h"

namespace db {

class Query;

// An in-memory copy of a query's result. Opening it makes the provider (the query) open
// with its current parameters and hands every row over; the query is closed afterwards.
class ClientDataSet : public DataSet {
public:
    explicit ClientDataSet(Query* provider = nullptr) : provider_(provider) {}
    void setProvider(Query* provider) { provider_ = provider; }
    Query* provider() const { return provider_; }

    void open();
    void close();

private:
    Query* provider_;
};

} // namespace db
