#include "platform/reporting/PageStore.h"

#include <algorithm>
#include <stdexcept>

namespace rpt {

int PageStore::count() const {
    const std::lock_guard lock(mutex_);
    return countLocked();
}

Page& PageStore::append() {
    const std::lock_guard lock(mutex_);
    finishLocked();
    open_ = std::make_unique<Page>();
    open_->number = countLocked();
    return *open_;
}

void PageStore::finish() {
    const std::lock_guard lock(mutex_);
    finishLocked();
}

void PageStore::finishLocked() {
    if (!open_)
        return;
    packed_.push_back(codec_.pack(*open_));
    open_.reset();
}

std::shared_ptr<const Page> PageStore::page(int index) const {
    const std::lock_guard lock(mutex_);
    if (index < 0 || index >= countLocked())
        throw std::out_of_range("rpt::PageStore::page");
    if (index == static_cast<int>(packed_.size()))
        return std::make_shared<const Page>(*open_);
    const auto hit = std::find_if(recent_.begin(), recent_.end(),
                                  [index](const auto& entry) { return entry.first == index; });
    if (hit != recent_.end()) {
        std::rotate(recent_.begin(), hit, hit + 1);
        return recent_.front().second;
    }
    auto page = std::make_shared<const Page>(codec_.unpack(packed_[index]));
    if (recent_.size() == kRecentPages)
        recent_.pop_back();
    recent_.insert(recent_.begin(), {index, page});
    return page;
}

std::size_t PageStore::packedBytes() const {
    const std::lock_guard lock(mutex_);
    std::size_t bytes = codec_.tableBytes() + packed_.capacity() * sizeof(PackedPage);
    for (const PackedPage& p : packed_)
        bytes += p.size;
    return bytes;
}

} // namespace rpt
