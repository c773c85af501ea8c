#pragma once

// One session on the plant's Oracle server. Each statement commits on success, as the
// module's connection always has (auto-commit); the staging table keeps its rows per
// session across commits.

#include "oracle/FetchSizing.h"
#include "oracle/OracleDriver.h"
#include "oracle/OracleSession.h"
#include "platform/db/Driver.h"

#include <memory>

namespace oracle {

class OracleConnection : public db::DriverConnection {
public:
    OracleConnection(std::shared_ptr<OracleSession> session, const OracleOptions& options)
        : session_(std::move(session)), options_(options),
          sizing_(options.prefetchRows, options.prefetchCeiling) {}

    void execute(const QString& sql, const db::BoundParams& params) override;
    std::unique_ptr<db::Cursor> open(const QString& sql, const db::BoundParams& params) override;
    // The expected rows size the prefetch of a text this session has not run yet (see
    // FetchSizing.h): without them its first execution brings a thousand rows and every
    // further thousand is a round trip of its own.
    std::unique_ptr<db::Cursor> openExpecting(const QString& sql, const db::BoundParams& params,
                                              std::uint64_t rowsExpected) override;
    // One round trip for all rows. With a handler the server applies every row it can and
    // reports the refused ones (batch errors), each to the handler in row order, and the
    // applied rows are committed; without one the rows before the first refused row are
    // applied and committed, then its error is thrown.
    void executeArray(const QString& sql, const std::vector<db::BoundParams>& rows,
                      const db::RowErrorHandler& onRowError) override;
    bool alive() const override { return !session_->lost(); }

    // The result columns of a query, without running it: the server parses and describes
    // it only, so no parameter needs a value.
    std::vector<db::ColumnInfo> describe(const QString& sql);
    // Has the server parse a statement without running it; throws its error.
    void parse(const QString& sql);

private:
    StatementHandle prepare(const QString& sql);
    // One execution per row, each committed on its own; refused rows go to the handler,
    // or end the call when there is none.
    void executeRows(const QString& sql, const std::vector<db::BoundParams>& rows,
                     const db::RowErrorHandler& onRowError);
    // Throws the commit's own error.
    void commit();
    // After a failed array execution: what the server applied before the refused row is
    // committed, unless the failure ended the session (the server has rolled it back).
    void commitUnlessLost(const CallError& failure);

    std::shared_ptr<OracleSession> session_;
    OracleOptions options_;
    FetchSizing sizing_;
};

} // namespace oracle
