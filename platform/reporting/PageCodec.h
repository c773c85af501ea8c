#pragma once

#include "platform/reporting/Page.h"
#include "platform/reporting/TextTable.h"

#include <QHash>
#include <cstddef>
#include <memory>
#include <vector>

namespace rpt {

// A finished page in a few bytes per item: the items as variable-length numbers, positions
// and sizes as differences from the item before (cells of a row differ by a column width,
// rows by a row height), colours, font and pen as one style number, texts as numbers in
// the codec's text table.
struct PackedPage {
    int number = 1;
    int setNumber = 1;
    int pageSet = 0;
    quint32 itemCount = 0;
    std::unique_ptr<quint8[]> bytes;
    std::size_t size = 0;
};

// Packs pages and unpacks them again, equal item for item. Pages packed by one codec share
// its tables, so they are unpacked by the same codec.
class PageCodec {
public:
    PackedPage pack(const Page& page);
    Page unpack(const PackedPage& packed) const;

    // Bytes held by the tables, for the benchmarks.
    std::size_t tableBytes() const;

private:
    struct Style {
        QRgb color;
        QRgb fill;
        qint32 ref;
        qint32 penWidth;
        bool operator==(const Style&) const = default;
    };
    friend size_t qHash(const Style& s, size_t seed) {
        return qHashMulti(seed, s.color, s.fill, s.ref, s.penWidth);
    }

    quint32 styleIndex(const Style& style);

    TextTable texts_;
    std::vector<Style> styles_;
    QHash<Style, quint32> styleIndex_;
    quint32 lastStyle_ = 0;
    std::vector<quint8> scratch_;
};

} // namespace rpt
