#include "platform/reporting/Page.h"

namespace rpt {

int Document::fontIndex(const FontSpec& font) {
    if (const auto it = fontIndex_.constFind(font); it != fontIndex_.cend())
        return *it;
    addFont(font);
    return static_cast<int>(fonts_.size()) - 1;
}

void Document::addFont(const FontSpec& font) {
    fontIndex_.insert(font, static_cast<int>(fonts_.size()));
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
    images_.push_back(image);
}

Page& Document::appendPage(int pageSet, int setNumber) {
    auto page = std::make_unique<Page>();
    page->number = pageCount() + 1;
    page->pageSet = pageSet;
    page->setNumber = setNumber;
    if (static_cast<int>(setCounts_.size()) <= pageSet)
        setCounts_.resize(pageSet + 1, 0);
    setCounts_[pageSet] = std::max(setCounts_[pageSet], setNumber);
    pages_.push_back(std::move(page));
    return *pages_.back();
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
        if (!(page(i) == other.page(i)))
            return false;
    return true;
}

} // namespace rpt
