#include "oracle/FetchSizing.h"

#include <algorithm>

namespace oracle {

namespace {

class CountingCursor : public db::Cursor {
public:
    CountingCursor(std::unique_ptr<db::Cursor> cursor, QString sql,
                   std::shared_ptr<QHash<QString, std::uint64_t>> returned)
        : cursor_(std::move(cursor)), sql_(std::move(sql)), returned_(std::move(returned)) {}
    const std::vector<db::ColumnInfo>& columns() const override { return cursor_->columns(); }
    bool fetch(std::vector<db::Value>& row) override {
        if (cursor_->fetch(row)) {
            ++rows_;
            return true;
        }
        returned_->insert(sql_, rows_);
        return false;
    }

private:
    std::unique_ptr<db::Cursor> cursor_;
    QString sql_;
    std::shared_ptr<QHash<QString, std::uint64_t>> returned_;
    std::uint64_t rows_ = 0;
};

} // namespace

std::uint32_t FetchSizing::prefetchFor(const QString& sql, std::uint64_t rowsExpected) const {
    const auto known = returned_->constFind(sql);
    const bool seen = known != returned_->constEnd();
    const std::uint64_t count = std::max(seen ? *known : 0, rowsExpected);
    if (!seen && count == 0)
        return firstPrefetch_;
    // A quarter more than that (at least 32 more: a chamber's few total lines vary by one or
    // two), and one more than that: the end then comes with the rows. A text seen for the
    // first time never asks for less than without a count.
    std::uint64_t rows = count + std::max<std::uint64_t>(count / 4, 32) + 1;
    if (!seen)
        rows = std::max<std::uint64_t>(rows, firstPrefetch_);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, ceiling_));
}

std::unique_ptr<db::Cursor> FetchSizing::counted(const QString& sql,
                                                 std::unique_ptr<db::Cursor> cursor) {
    return std::make_unique<CountingCursor>(std::move(cursor), sql, returned_);
}

} // namespace oracle
