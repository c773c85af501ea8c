// Finished pages are kept packed: what comes back must be the page as it was built, item for
// item, and a page a reader holds must never change under it.
#include "TestSupport.h"
#include "platform/reporting/Archive.h"
#include "platform/reporting/Page.h"

#include <QFile>
#include <climits>
#include <gtest/gtest.h>

namespace rpt {
namespace {

using test::tempPath;

// Builds pages of drawing items, hands them to a Document, marks it complete or cancelled, and
// checks that what page() returns equals what went in. Two generators supply the content: one
// gathers awkward single items, the other makes a regular page from its number alone, so a test
// can rebuild the expected page instead of keeping a copy. The comparison helper is shared by the
// tests that look at items. The later tests cover reads that must not disturb one another, indexes
// outside the document, and an archive written, read and written again.
PageItem item(ItemKind kind, quint8 flags, qint32 x, qint32 y, qint32 w, qint32 h, QRgb color,
              QRgb fill, qint32 ref, qint32 penWidth, QString text) {
    PageItem i;
    i.kind = kind;
    i.flags = flags;
    i.x = x;
    i.y = y;
    i.w = w;
    i.h = h;
    i.color = color;
    i.fill = fill;
    i.ref = ref;
    i.penWidth = penWidth;
    i.text = std::move(text);
    return i;
}

// Every kind with every flag, extreme measures and colours, and texts the table must keep
// apart: null and empty, Latin-1, other scripts, a lone surrogate, page-number markers.
std::vector<PageItem> everyKindOfItem() {
    const QString pattern =
        QStringLiteral("Página ") + kPageNumberMarker + QStringLiteral(" de ") + kPageCountMarker;
    const QString nonLatin = QStringLiteral("Мясо 肉 🐄 لحم");
    // A high surrogate with no partner is not valid UTF-16, so a store that went through UTF-8
    // would lose it.
    const QString loneSurrogate = QString(QChar(0xD800)) + QStringLiteral("x");
    // Eight characters repeated 2000 times make a text of 16000.
    const QString longText = QStringLiteral("Carcaça ").repeated(2000);
    std::vector<PageItem> items;
    const ItemKind kinds[] = {ItemKind::Text, ItemKind::Rect, ItemKind::Line, ItemKind::Image};
    // Gives 4 × 128 = 512 items. Flags 7, for instance, gives x 7000, y 296993, w 22500, ref 1,
    // pen width 200 and the text "EX"; even flags get a null text instead. Dividing by flags + 1
    // keeps flags 0 from dividing by zero.
    for (ItemKind kind : kinds)
        for (int flags = 0; flags < 128; ++flags)
            items.push_back(item(kind, static_cast<quint8>(flags), 1000 * flags, 297000 - flags,
                                 180000 / (flags + 1), flags, 0xff000000u | flags,
                                 0x80ffffffu - flags, flags % 3, flags % 5 * 100,
                                 flags % 2 ? QStringLiteral("EX") : QString()));
    items.push_back(item(ItemKind::Text, PageItem::PageVariable | PageItem::AlignRight, 10, 20, 30,
                         40, 0xff112233, 0, 0, 0, pattern));
    items.push_back(item(ItemKind::Text, 0, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0, 0xffffffff,
                         INT_MAX, INT_MIN, nonLatin));
    items.push_back(item(ItemKind::Text, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0xffffffff, 0,
                         INT_MIN, INT_MAX, loneSurrogate));
    // An empty text that is not null, the counterpart of the null ones made in the loop.
    items.push_back(item(ItemKind::Text, 0, -5, -5, 0, 0, 0, 0, 0, -1, QStringLiteral("")));
    items.push_back(item(ItemKind::Text, PageItem::Fitted, 0, 0, 1, 1, 0, 0, 0, 0, longText));
    // Flags 0xff also sets the eighth bit, which the loop leaves clear because it stops at 127.
    items.push_back(item(static_cast<ItemKind>(0), 0xff, 0, 0, 0, 0, 0, 0, 0, 0, QString()));
    items.push_back(item(static_cast<ItemKind>(255), 0, 1, 1, 1, 1, 1, 1, 1, 1, nonLatin));
    return items;
}

// A page of a made-up day: rows of cells whose texts repeat across pages, with numbers that
// do not, and its page variable.
std::vector<PageItem> dayPage(int n) {
    // One page-variable item and 40 rows of five make 201 items. The page variable must stay
    // first, since a test resolves it through items.front().
    std::vector<PageItem> items;
    items.push_back(item(ItemKind::Text, PageItem::PageVariable | PageItem::AlignCenter, 0, 5000,
                         210000, 3000, 0xff000000, 0, 0, 0,
                         QString(kPageNumberMarker) + QLatin1Char('/') + kPageCountMarker));
    for (int row = 0; row < 40; ++row) {
        const int y = 20000 + row * 4000;
        items.push_back(item(ItemKind::Rect, PageItem::HasFill, 10000, y, 190000, 4000, 0xff000000,
                             row % 2 ? 0xffeeeeee : 0xffffffff, 0, 100, QString()));
        // The row number runs on across pages: page 3 holds 120 to 159, so a page mixed up with
        // another shows here.
        items.push_back(item(ItemKind::Text, 0, 11000, y + 3000, 20000, 2500, 0xff000000, 0, 1, 0,
                             QString::number(n * 40 + row)));
        items.push_back(item(ItemKind::Text, 0, 40000, y + 3000, 8000, 2500, 0xff000000, 0, 1, 0,
                             row % 3 ? QStringLiteral("A") : QStringLiteral("B")));
        // Values run from 5.5 to 6.39 and move up one row per page: row 1 of page 0 and row 0 of
        // page 1 both give 5.51.
        items.push_back(item(ItemKind::Text, PageItem::AlignRight, 60000, y + 3000, 9000, 2500,
                             0xffcc0000, 0, 2, 0, QString::number(5.5 + (n + row) % 90 / 100.0)));
        items.push_back(
            item(ItemKind::Line, 0, 10000, y + 4000, 190000, 0, 0xff000000, 0, 0, 100, QString()));
    }
    return items;
}

void expectSameItems(const std::vector<PageItem>& built, const std::vector<PageItem>& read) {
    // Guards the indexing below. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    ASSERT_EQ(read.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(read[i], built[i]) << "item " << i;
        // QString's == does not tell a null text from an empty one; the archive does.
        EXPECT_EQ(read[i].text.isNull(), built[i].text.isNull()) << "item " << i;
    }
}

TEST(PageStore, AFinishedPageComesBackAsItWasBuilt) {
    Document doc;
    const std::vector<PageItem> built = everyKindOfItem();
    doc.appendPage(0, 1).items = built;
    // A page with no items must still be stored and counted. Its set and number in the set come
    // from these arguments, while its running number, 2, comes from its position.
    doc.appendPage(2, 7).items = {};
    doc.setComplete(true);
    ASSERT_EQ(doc.pageCount(), 2);
    const auto first = doc.page(0);
    expectSameItems(built, first->items);
    EXPECT_EQ(first->number, 1);
    const auto second = doc.page(1);
    EXPECT_TRUE(second->items.empty());
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(second->pageSet, 2);
    EXPECT_EQ(second->setNumber, 7);
}

TEST(PageStore, ManyPagesReadInAnyOrderAreEachTheirOwn) {
    constexpr int kPages = 300;
    Document doc;
    for (int n = 0; n < kPages; ++n)
        doc.appendPage(n / 100, n % 100 + 1).items = dayPage(n);
    doc.setComplete(true);
    ASSERT_EQ(doc.pageCount(), kPages);
    // Forwards, backwards and striding, so pages leave the recent ones and come back.
    std::vector<int> order;
    for (int n = 0; n < kPages; ++n)
        order.push_back(n);
    for (int n = kPages - 1; n >= 0; --n)
        order.push_back(n);
    // 37 and 300 share no factor, so the stride visits every page once: 0, 37, up to 296, then 33.
    for (int n = 0; n < kPages; ++n)
        order.push_back(n * 37 % kPages);
    for (int n : order) {
        const auto page = doc.page(n);
        // The expected page is made anew from n, so a page returned for the wrong index differs in
        // its row numbers.
        expectSameItems(dayPage(n), page->items);
        EXPECT_EQ(page->number, n + 1);
        EXPECT_EQ(page->pageSet, n / 100);
        EXPECT_EQ(page->setNumber, n % 100 + 1);
    }
    const auto last = doc.page(kPages - 1);
    // Page 299 is the hundredth of set 2, so both markers resolve within the set: "100/100", not
    // "300/300".
    EXPECT_EQ(doc.resolveText(*last, last->items.front()), QStringLiteral("100/100"));
}

TEST(PageStore, AHeldPageOutlivesEveryReadAfterIt) {
    Document doc;
    for (int n = 0; n < 40; ++n)
        doc.appendPage(0, n + 1).items = dayPage(n);
    doc.setComplete(true);
    const auto held = doc.page(3);
    // The address is kept as well as the content, to tell whether the held page's items were moved
    // or rebuilt by later reads.
    const PageItem* firstItem = &held->items.front();
    for (int n = 0; n < doc.pageCount(); ++n)
        (void)doc.page(n);
    EXPECT_EQ(&held->items.front(), firstItem); // the very page, not a new one
    expectSameItems(dayPage(3), held->items);
}

TEST(PageStore, ThePageBeingBuiltIsReadAsItStandsThen) {
    Document doc;
    Page& open = doc.appendPage(0, 1);
    open.items = dayPage(0);
    // This read must be a snapshot: the page is edited through the open reference right after, yet
    // early has to keep all 201 items.
    const auto early = doc.page(0);
    open.items.resize(3);
    open.items[0].text = QStringLiteral("changed");
    expectSameItems(dayPage(0), early->items);
    // Finishing packs the page with what it holds by then.
    doc.setCancelled(true);
    const auto late = doc.page(0);
    ASSERT_EQ(late->items.size(), 3u);
    EXPECT_EQ(late->items[0].text, QStringLiteral("changed"));
    expectSameItems(dayPage(0), early->items);
}

TEST(PageStore, PagesOutsideTheDocumentAreRefused) {
    Document doc;
    // Valid indexes run from 0 to pageCount() - 1, so an empty document has none.
    EXPECT_THROW(doc.page(0), std::out_of_range);
    doc.appendPage(0, 1);
    doc.setComplete(true);
    EXPECT_THROW(doc.page(-1), std::out_of_range);
    EXPECT_THROW(doc.page(1), std::out_of_range);
}

TEST(PageStore, ArchiveRoundTripKeepsPackedPagesByteForByte) {
    Document doc;
    // Three fonts are needed because the text items kept below refer to 0, 1 and 2; the single
    // image can only be 0.
    doc.addFont(FontSpec{});
    FontSpec bold;
    bold.bold = true;
    doc.addFont(bold);
    doc.addFont(FontSpec{QStringLiteral("Courier"), 8, false, true, true, false});
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    doc.addImage(image);
    std::vector<PageItem> special = everyKindOfItem();
    // What the archive reader accepts: known kinds, fonts and images that exist.
    std::erase_if(special, [](const PageItem& i) {
        if (i.kind < ItemKind::Text || i.kind > ItemKind::Image)
            return true;
        // Rect and Line items stay whatever their ref. The texts with INT_MAX and INT_MIN as ref
        // go, and of the 128 images only the 43 whose flags divide by 3 remain.
        return (i.kind == ItemKind::Text && (i.ref < 0 || i.ref > 2)) ||
               (i.kind == ItemKind::Image && i.ref != 0);
    });
    doc.appendPage(0, 1).items = special;
    for (int n = 1; n < 30; ++n)
        doc.appendPage(1, n).items = dayPage(n);
    doc.setComplete(true);

    const QString file = tempPath(QStringLiteral("packed.raf"));
    writeArchive(doc, file);
    const std::unique_ptr<Document> back = readArchive(file);
    EXPECT_TRUE(back->sameContent(doc));
    expectSameItems(special, back->page(0)->items);
    const QString again = tempPath(QStringLiteral("packed-again.raf"));
    // Writing the document just read gives a second file to hold against the first, so anything
    // the reader dropped or reordered that the writer puts out shows up as a difference in bytes.
    writeArchive(*back, again);
    QFile a(file), b(again);
    // Without these checks, two files that both failed to open would read as empty and compare
    // equal.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

} // namespace
} // namespace rpt
