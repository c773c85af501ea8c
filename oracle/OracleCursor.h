#pragma once

// The rows of an executed query, fetched from the server as the reader asks for them, many
// rows per round trip (the statement's fetch array size).

#include "oracle/OracleSession.h"
#include "platform/db/Driver.h"

#include <memory>

namespace oracle {

class OracleCursor : public db::Cursor {
public:
    // The statement has been executed; its columns are described and defined here.
    OracleCursor(std::shared_ptr<OracleSession> session, StatementHandle stmt,
                 uint32_t columnCount);
    const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<db::Value>& row) override;

private:
    std::shared_ptr<OracleSession> session_;
    StatementHandle stmt_;
    std::vector<bool> zoned_; // by column: TIMESTAMP WITH TIME ZONE
    std::vector<db::ColumnInfo> columns_;
    bool done_ = false;
};

// The described columns of an executed (or describe-only executed) statement; with define,
// each is defined as it is to be fetched. zoned, when given, tells which columns are
// TIMESTAMP WITH TIME ZONE.
std::vector<db::ColumnInfo> describeColumns(OracleSession& session, dpiStmt* stmt,
                                            uint32_t columnCount, bool define,
                                            std::vector<bool>* zoned = nullptr);

} // namespace oracle
