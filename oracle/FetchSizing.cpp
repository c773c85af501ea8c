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
    if (known == returned_->constEnd() && rowsExpected == 0)
        return firstPrefetch_;
    const std::uint64_t count = std::max(known == returned_->constEnd() ? 0 : *known, rowsExpected);
    // A quarter more than that (at least 32 more: a chamber's few total lines vary by one or
    // two), and one more than that: the end then comes with the rows. Never less than a
    // text seen for the first time asks for.
    const std::uint64_t rows =
        std::max<std::uint64_t>(count + std::max<std::uint64_t>(count / 4, 32) + 1,
                                known == returned_->constEnd() ? firstPrefetch_ : 0);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, ceiling_));
}

std::unique_ptr<db::Cursor> FetchSizing::counted(const QString& sql,
                                                 std::unique_ptr<db::Cursor> cursor) {
    return std::make_unique<CountingCursor>(std::move(cursor), sql, returned_);
}

} // namespace oracle
