#include "platform/reporting/PageCodec.h"

#include <QtGlobal>
#include <cstring>

namespace rpt {

namespace {

// At most five bytes a number, seven numbers an item.
constexpr std::size_t kMaxItemBytes = 7 * 5;

class Writer {
public:
    explicit Writer(quint8* p) : p_(p) {}
    void putUnsigned(quint32 v) {
        while (v >= 0x80) {
            *p_++ = static_cast<quint8>(v | 0x80);
            v >>= 7;
        }
        *p_++ = static_cast<quint8>(v);
    }
    // Zigzag: small differences of either sign take one or two bytes.
    void putSigned(qint32 v) {
        putUnsigned((static_cast<quint32>(v) << 1) ^ static_cast<quint32>(v >> 31));
    }
    quint8* position() const { return p_; }

private:
    quint8* p_;
};

class Reader {
public:
    explicit Reader(const quint8* p) : p_(p) {}
    quint32 getUnsigned() {
        quint32 v = *p_++;
        if (v < 0x80)
            return v;
        v &= 0x7f;
        int shift = 7;
        quint8 b;
        do {
            b = *p_++;
            v |= static_cast<quint32>(b & 0x7f) << shift;
            shift += 7;
        } while (b & 0x80);
        return v;
    }
    qint32 getSigned() {
        const quint32 v = getUnsigned();
        return static_cast<qint32>((v >> 1) ^ (0u - (v & 1)));
    }
    const quint8* position() const { return p_; }

private:
    const quint8* p_;
};

// Differences wrap around like the 32-bit numbers they are, so any value survives.
qint32 minus(qint32 a, qint32 b) {
    return static_cast<qint32>(static_cast<quint32>(a) - static_cast<quint32>(b));
}
qint32 plus(qint32 a, qint32 b) {
    return static_cast<qint32>(static_cast<quint32>(a) + static_cast<quint32>(b));
}

} // namespace

quint32 PageCodec::styleIndex(const Style& style) {
    // Items in a row mostly share the style of the one before.
    if (!styles_.empty() && styles_[lastStyle_] == style)
        return lastStyle_;
    if (const auto it = styleIndex_.constFind(style); it != styleIndex_.cend()) {
        lastStyle_ = *it;
    } else {
        lastStyle_ = static_cast<quint32>(styles_.size());
        styles_.push_back(style);
        styleIndex_.insert(style, lastStyle_);
    }
    return lastStyle_;
}

PackedPage PageCodec::pack(const Page& page) {
    if (scratch_.size() < page.items.size() * kMaxItemBytes)
        scratch_.resize(page.items.size() * kMaxItemBytes);
    Writer out(scratch_.data());
    qint32 x = 0, y = 0, w = 0, h = 0;
    for (const PageItem& item : page.items) {
        out.putUnsigned(static_cast<quint32>(item.flags) << 8 | static_cast<quint8>(item.kind));
        out.putSigned(minus(item.x, x));
        out.putSigned(minus(item.y, y));
        out.putSigned(minus(item.w, w));
        out.putSigned(minus(item.h, h));
        out.putUnsigned(styleIndex({item.color, item.fill, item.ref, item.penWidth}));
        out.putUnsigned(texts_.intern(item.text));
        x = item.x;
        y = item.y;
        w = item.w;
        h = item.h;
    }
    PackedPage packed;
    packed.number = page.number;
    packed.setNumber = page.setNumber;
    packed.pageSet = page.pageSet;
    packed.itemCount = static_cast<quint32>(page.items.size());
    packed.size = static_cast<std::size_t>(out.position() - scratch_.data());
    packed.bytes = std::make_unique_for_overwrite<quint8[]>(packed.size);
    if (packed.size > 0)
        std::memcpy(packed.bytes.get(), scratch_.data(), packed.size);
    return packed;
}

Page PageCodec::unpack(const PackedPage& packed) const {
    Page page;
    page.number = packed.number;
    page.setNumber = packed.setNumber;
    page.pageSet = packed.pageSet;
    page.items.resize(packed.itemCount);
    Reader in(packed.bytes.get());
    qint32 x = 0, y = 0, w = 0, h = 0;
    for (PageItem& item : page.items) {
        const quint32 head = in.getUnsigned();
        item.kind = static_cast<ItemKind>(head & 0xff);
        item.flags = static_cast<quint8>(head >> 8);
        item.x = x = plus(x, in.getSigned());
        item.y = y = plus(y, in.getSigned());
        item.w = w = plus(w, in.getSigned());
        item.h = h = plus(h, in.getSigned());
        const Style& style = styles_[in.getUnsigned()];
        item.color = style.color;
        item.fill = style.fill;
        item.ref = style.ref;
        item.penWidth = style.penWidth;
        item.text = texts_.text(in.getUnsigned());
    }
    Q_ASSERT(in.position() == packed.bytes.get() + packed.size);
    return page;
}

std::size_t PageCodec::tableBytes() const {
    return texts_.capacityBytes() + styles_.capacity() * sizeof(Style) +
           static_cast<std::size_t>(styleIndex_.capacity()) * (sizeof(Style) + 8);
}

} // namespace rpt
