#pragma once

#include "platform/reporting/Fonts.h"

#include <QHash>
#include <QImage>
#include <QRgb>
#include <QString>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace rpt {

enum class Orientation : quint8 { Portrait, Landscape };

enum class ItemKind : quint8 { Text = 1, Rect = 2, Line = 3, Image = 4 };

// One drawing primitive of a generated page. Every measure is in micrometres from the
// top-left corner of the paper.
//  - Text: one line. x is its left edge, y its baseline, w its width measured at the
//    reference resolution, h the font's ascent (the line's top is y - h); ref is the index
//    of the font in the document's font table and color the text colour. With PageVariable
//    set, text is a pattern holding page-number markers, x and w are the box the resolved
//    text is aligned in (AlignCenter / AlignRight), and renderers resolve it when drawing.
//    With Fitted set, the line is wider than its box: x and w are the box, and renderers
//    draw the text condensed into it, cut at its end with "…" when it does not fit even
//    condensed (TextFit.h), aligned in it as AlignCenter / AlignRight say.
//  - Rect: the box x, y, w, h; with HasFill it is filled with fill; penWidth > 0 outlines
//    it in color, the pen centred on the edges (cells side by side share one rule). Ellipse or
//    RoundRect change the shape.
//  - Line: from (x, y) to (x + w, y + h), penWidth wide, in color.
//  - Image: the image ref of the document's image table drawn into the box x, y, w, h.
struct PageItem {
    enum Flag : quint8 {
        PageVariable = 1,
        AlignCenter = 2,
        AlignRight = 4,
        HasFill = 8,
        Ellipse = 16,
        RoundRect = 32,
        Fitted = 64,
    };

    ItemKind kind = ItemKind::Rect;
    quint8 flags = 0;
    qint32 x = 0;
    qint32 y = 0;
    qint32 w = 0;
    qint32 h = 0;
    QRgb color = 0xff000000;
    QRgb fill = 0xffffffff;
    qint32 ref = 0;
    qint32 penWidth = 0;
    QString text;

    bool operator==(const PageItem&) const = default;
};

// Markers of a page-variable pattern: the page number within its page set and the number
// of pages of that set (unknown, "?", while the report is still being generated).
inline constexpr QChar kPageNumberMarker = QChar(0xE000);
inline constexpr QChar kPageCountMarker = QChar(0xE001);

struct Page {
    int number = 1;    // 1-based, over the whole document
    int setNumber = 1; // 1-based within its page set
    int pageSet = 0;
    std::vector<PageItem> items;

    bool operator==(const Page&) const = default;
};

class PageStore;

// The page cache: every generated page as primitives, with the fonts and images they use.
// Pages stay in memory until the document is dropped, so a viewer can draw any page at
// any zoom, as often as it likes, while the generation goes on or after it ended. Finished
// pages are kept packed (PageStore); page() hands out a page to hold while it is used.
// A finished document's pages may be read from several threads at once (page()). While it is
// generated, another thread may read the pages already packed (page(), pageCount()) and
// copy the font and image tables (copyTables()); the rest is for the generating thread.
class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Paper as printed (width and height already follow the orientation).
    int pageWidth = 210000;
    int pageHeight = 297000;
    Orientation orientation = Orientation::Portrait;
    int paperSize = 9; // the paper code of the original platform; 9 is A4
    QString documentName = QStringLiteral("Report");

    int pageCount() const;
    // Throws std::out_of_range for an index outside the document. Keep the pointer in a
    // variable while the page is used: a range-for over `doc.page(i)->items` drops the
    // pointer before the loop runs.
    std::shared_ptr<const Page> page(int index) const;
    // Whether generation ran to the end; while it runs, page counts show as "?".
    bool isComplete() const { return complete_; }
    bool isCancelled() const { return cancelled_; }

    const std::vector<FontSpec>& fonts() const { return fonts_; }
    const std::vector<QImage>& images() const { return images_; }
    // Appends to `fonts` and `images` the entries added since they were last copied (the
    // tables only grow, so what a copy holds keeps its index).
    void copyTables(std::vector<FontSpec>& fonts, std::vector<QImage>& images) const;
    int fontIndex(const FontSpec& font);
    int imageIndex(const QImage& image);

    // The text a page variable shows on its page; other texts unchanged.
    QString resolveText(const Page& page, const PageItem& item) const;
    int pageSetCount(int pageSet) const;

    // What the generator and the archive reader use to fill the cache. The page returned is
    // theirs to fill until the next page is appended or the document is marked complete or
    // cancelled; then it is packed, and the reference is no longer valid.
    Page& appendPage(int pageSet, int setNumber);
    void setComplete(bool complete);
    void setCancelled(bool cancelled);
    void addFont(const FontSpec& font);
    void addImage(const QImage& image);

    // Same paper, pages, fonts and images (the archive round trip keeps all of these).
    bool sameContent(const Document& other) const;

    // Bytes the packed pages take, for the benchmarks.
    std::size_t packedBytes() const;

private:
    std::unique_ptr<PageStore> pages_;
    // Guards the growth of the tables against copyTables() on another thread.
    mutable std::mutex tablesMutex_;
    std::vector<FontSpec> fonts_;
    QHash<FontSpec, int> fontIndex_;
    std::vector<QImage> images_;
    QHash<qint64, int> imageIndex_;
    std::vector<int> setCounts_;
    bool complete_ = false;
    bool cancelled_ = false;
};

} // namespace rpt
