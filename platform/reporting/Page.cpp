#include "platform/reporting/Page.h"

#include "platform/reporting/PageStore.h"

#include <algorithm>

namespace rpt {

Document::Document() : pages_(std::make_unique<PageStore>()) {}

Document::~Document() = default;

int Document::pageCount() const {
    return pages_->count();
}

std::shared_ptr<const Page> Document::page(int index) const {
    return pages_->page(index);
}

void Document::setComplete(bool complete) {
    pages_->finish();
    complete_ = complete;
}

void Document::setCancelled(bool cancelled) {
    pages_->finish();
    cancelled_ = cancelled;
}

std::size_t Document::packedBytes() const {
    return pages_->packedBytes();
}

int Document::fontIndex(const FontSpec& font) {
    if (const auto it = fontIndex_.constFind(font); it != fontIndex_.cend())
        return *it;
    addFont(font);
    return static_cast<int>(fonts_.size()) - 1;
}

void Document::addFont(const FontSpec& font) {
    fontIndex_.insert(font, static_cast<int>(fonts_.size()));
    const std::lock_guard lock(tablesMutex_);
    fonts_.push_back(font);
}

int Document::imageIndex(const QImage& image) {
    if (const auto it = imageIndex_.constFind(image.cacheKey()); it != imageIndex_.cend())
        return *it;
    addImage(image);
    return static_cast<int>(images_.size()) - 1;
}

void Document::addImage(const QImage& image) {
    imageIndex_.insert(image.cacheKey(), static_cast<int>(images_.size()));
    const std::lock_guard lock(tablesMutex_);
    images_.push_back(image);
}

void Document::copyTables(std::vector<FontSpec>& fonts, std::vector<QImage>& images) const {
    const std::lock_guard lock(tablesMutex_);
    fonts.insert(fonts.end(), fonts_.begin() + std::min(fonts.size(), fonts_.size()), fonts_.end());
    images.insert(images.end(), images_.begin() + std::min(images.size(), images_.size()),
                  images_.end());
}

Page& Document::appendPage(int pageSet, int setNumber) {
    Page& page = pages_->append();
    page.pageSet = pageSet;
    page.setNumber = setNumber;
    if (static_cast<int>(setCounts_.size()) <= pageSet)
        setCounts_.resize(pageSet + 1, 0);
    setCounts_[pageSet] = std::max(setCounts_[pageSet], setNumber);
    return page;
}

int Document::pageSetCount(int pageSet) const {
    if (pageSet < 0 || pageSet >= static_cast<int>(setCounts_.size()))
        return 0;
    return setCounts_[pageSet];
}

QString Document::resolveText(const Page& page, const PageItem& item) const {
    if (!(item.flags & PageItem::PageVariable))
        return item.text;
    QString text = item.text;
    text.replace(kPageNumberMarker, QString::number(page.setNumber));
    text.replace(kPageCountMarker,
                 complete_ ? QString::number(pageSetCount(page.pageSet)) : QStringLiteral("?"));
    return text;
}

bool Document::sameContent(const Document& other) const {
    if (pageWidth != other.pageWidth || pageHeight != other.pageHeight ||
        orientation != other.orientation || paperSize != other.paperSize ||
        documentName != other.documentName || fonts_ != other.fonts_ ||
        complete_ != other.complete_ || pageCount() != other.pageCount() ||
        images_.size() != other.images_.size())
        return false;
    for (size_t i = 0; i < images_.size(); ++i) {
        const QImage a = images_[i].convertToFormat(QImage::Format_ARGB32);
        const QImage b = other.images_[i].convertToFormat(QImage::Format_ARGB32);
        if (a != b)
            return false;
    }
    for (int i = 0; i < pageCount(); ++i)
        if (!(*page(i) == *other.page(i)))
            return false;
    return true;
}

} // namespace rpt
