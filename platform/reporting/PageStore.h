#pragma once

#include "platform/reporting/Page.h"
#include "platform/reporting/PageCodec.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace rpt {

// The pages of a document. The last page stays open, as the generator builds it, until the
// next page begins or the document is finished; then it is packed (PageCodec), which keeps a
// day of two thousand pages in tens of megabytes instead of hundreds. A page is read as a
// shared pointer: the few read last stay unpacked for the next read (a viewer repaints its
// page many times), and a reader keeps its page for as long as it holds the pointer, however
// many pages are read after it.
//
// Pages may be read from other threads while the generator appends (a PDF is written as the
// pages are made): every member takes the store's lock. The open page itself is the
// generator's alone, so a reader on another thread asks only for pages already packed.
class PageStore {
public:
    int count() const;

    // Packs the open page and opens a new one at the end.
    Page& append();
    // Packs the open page, if any: nothing more is added to it.
    void finish();

    // Page `index` (0-based, below count()). The open page is read as a copy, so what a
    // reader holds never changes under it.
    std::shared_ptr<const Page> page(int index) const;

    // Bytes held by packed pages and their tables, for the benchmarks.
    std::size_t packedBytes() const;

private:
    static constexpr std::size_t kRecentPages = 8;

    int countLocked() const { return static_cast<int>(packed_.size()) + (open_ ? 1 : 0); }
    void finishLocked();

    PageCodec codec_;
    std::vector<PackedPage> packed_;
    std::unique_ptr<Page> open_;
    mutable std::mutex mutex_;
    // Most recently read first.
    mutable std::vector<std::pair<int, std::shared_ptr<const Page>>> recent_;
};

} // namespace rpt
