#include "oracle/OracleCursor.h"

#include "oracle/ColumnMapping.h"

namespace oracle {

std::vector<db::ColumnInfo> describeColumns(OracleSession& session, dpiStmt* stmt,
                                            uint32_t columnCount, bool define,
                                            std::vector<bool>* zoned) {
    std::vector<db::ColumnInfo> columns;
    columns.reserve(columnCount);
    for (uint32_t pos = 1; pos <= columnCount; ++pos) {
        dpiQueryInfo info{};
        if (dpiStmt_getQueryInfo(stmt, pos, &info) != DPI_SUCCESS)
            session.fail();
        columns.push_back(columnInfo(info));
        if (zoned)
            zoned->push_back(info.typeInfo.oracleTypeNum == DPI_ORACLE_TYPE_TIMESTAMP_TZ);
        const dpiOracleTypeNum fetchType = fetchTypeFor(info);
        if (define && fetchType != 0 &&
            dpiStmt_defineValue(stmt, pos, fetchType, DPI_NATIVE_TYPE_BYTES, 0, 0, nullptr) !=
                DPI_SUCCESS)
            session.fail();
    }
    return columns;
}

OracleCursor::OracleCursor(std::shared_ptr<OracleSession> session, StatementHandle stmt,
                           uint32_t columnCount)
    : session_(std::move(session)), stmt_(std::move(stmt)),
      columns_(describeColumns(*session_, stmt_.get(), columnCount, true, &zoned_)) {}

bool OracleCursor::fetch(std::vector<db::Value>& row) {
    if (done_)
        return false;
    int found = 0;
    uint32_t bufferRow = 0;
    if (dpiStmt_fetch(stmt_.get(), &found, &bufferRow) != DPI_SUCCESS)
        session_->fail();
    if (!found) {
        done_ = true;
        return false;
    }
    row.clear();
    row.reserve(columns_.size());
    for (uint32_t pos = 1; pos <= columns_.size(); ++pos) {
        dpiNativeTypeNum native = 0;
        dpiData* data = nullptr;
        if (dpiStmt_getQueryValue(stmt_.get(), pos, &native, &data) != DPI_SUCCESS)
            session_->fail();
        row.push_back(cellValue(columns_[pos - 1], native, *data, zoned_[pos - 1]));
    }
    return true;
}

} // namespace oracle
