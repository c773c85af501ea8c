/*
 * Walks a zip held in memory from its end record through its central directory and returns the
 * name of the first part that fails a check. Each part is inflated in full to count its bytes, but
 * just a short tail is kept, so a large sheet costs little memory. For XML parts the root name
 * read from the start is then matched against that tail. Offsets come from the data itself, so a
 * range check has to precede the raw reads.
 */
#include "export/ZipCheck.h"

#include <cstdint>
#include <zlib.h>

namespace exporting {

namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr qsizetype kEndRecordSize = 22;
// Must hold the root's closing tag plus any white space after it, since xmlIsWhole sees no more of
// the end than this.
constexpr qsizetype kTailKept = 256;

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    bool has(qsizetype at, qsizetype size) const {
        // Subtracting keeps a huge offset from overflowing. With 100 bytes, a 46-byte record at 60
        // fails because 60 > 54.
        return at >= 0 && size >= 0 && at <= bytes_.size() - size;
    }
    std::uint32_t u16(qsizetype at) const {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData() + at);
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
    }
    // Zip fields are little-endian: bytes 50 4b 05 06 give 0x4b50 | 0x0605 << 16 = 0x06054b50.
    // Neither reader checks bounds; callers do so first.
    std::uint32_t u32(qsizetype at) const { return u16(at) | u16(at + 2) << 16; }
    const char* data(qsizetype at) const { return bytes_.constData() + at; }

private:
    const QByteArray& bytes_;
};

// The data of one part, inflated, with only its last bytes kept; the size it came to.
struct Inflated {
    bool ok = false;
    std::uint64_t size = 0;
    QByteArray tail;
};

void keepTail(Inflated& out, const char* data, qsizetype size) {
    out.size += static_cast<std::uint64_t>(size);
    out.tail.append(data, size);
    if (out.tail.size() > kTailKept)
        out.tail.remove(0, out.tail.size() - kTailKept);
}

Inflated inflatePart(const char* data, qsizetype size, std::uint32_t method) {
    Inflated out;
    if (method == 0) {
        keepTail(out, data, size);
        out.ok = true;
        return out;
    }
    if (method != Z_DEFLATED)
        return out;
    z_stream stream{};
    // Negative window bits select raw deflate, as zip parts carry no zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        keepTail(out, buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // Data that runs out before the deflate end marker leaves the loop with another code, so a
    // truncated stream is not ok.
    out.ok = rc == Z_STREAM_END;
    return out;
}

// The root element's name of an XML text: the first tag that is no declaration.
QByteArray rootName(const QByteArray& head) {
    qsizetype at = 0;
    while ((at = head.indexOf('<', at)) >= 0) {
        // In <?xml version="1.0"?> followed by <worksheet xmlns=...>, the tag at 0 is passed over
        // and the next yields "worksheet".
        if (at + 1 < head.size() && head[at + 1] != '?' && head[at + 1] != '!') {
            qsizetype end = at + 1;
            while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' &&
                   head[end] != '\r' && head[end] != '\n')
                ++end;
            return head.mid(at + 1, end - at - 1);
        }
        ++at;
    }
    return {};
}

bool xmlIsWhole(const char* data, qsizetype size, std::uint32_t method, const Inflated& part) {
    // The start of the part names its root; one more small inflation reads it.
    QByteArray head;
    if (method == 0) {
        head = QByteArray(data, std::min<qsizetype>(size, 512));
    } else {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return false;
        char buffer[512];
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = static_cast<uInt>(size);
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        // The result is not tested because a full buffer ends this call early by design; the bytes
        // produced are what counts.
        inflate(&stream, Z_SYNC_FLUSH);
        head = QByteArray(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        inflateEnd(&stream);
    }
    const QByteArray root = rootName(head);
    if (root.isEmpty())
        return false;
    return part.tail.trimmed().endsWith("</" + root + ">");
}

} // namespace

QString incompleteZipPart(const QByteArray& zip) {
    const Reader r(zip);
    qsizetype end = -1;
    // 65557 is the 22-byte record plus the longest comment that may follow it, 65535. Input
    // shorter than the record never enters the loop.
    for (qsizetype at = zip.size() - kEndRecordSize; at >= 0 && at >= zip.size() - 65557; --at)
        if (r.u32(at) == kEndOfDirectory) {
            end = at;
            break;
        }
    if (end < 0)
        return QStringLiteral("zip");
    const std::uint32_t entries = r.u16(end + 10);
    qsizetype at = r.u32(end + 16);
    if (entries == 0)
        return QStringLiteral("zip");
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (!r.has(at, 46) || r.u32(at) != kDirectoryEntry)
            return QStringLiteral("zip");
        const std::uint32_t method = r.u16(at + 10);
        const qsizetype packed = r.u32(at + 20);
        const std::uint64_t size = r.u32(at + 24);
        const qsizetype nameSize = r.u16(at + 28);
        const qsizetype skip = nameSize + r.u16(at + 30) + r.u16(at + 32);
        const qsizetype local = r.u32(at + 42);
        if (!r.has(at + 46, nameSize))
            return QStringLiteral("zip");
        const QString name = QString::fromUtf8(r.data(at + 46), nameSize);
        // Moves to the next entry before this one is judged: a 19-byte name with no extra field or
        // comment advances 65 bytes.
        at += 46 + skip;
        if (!r.has(local, 30) || r.u32(local) != kLocalHeader)
            return name;
        // The local header has its own name and extra lengths, which may differ from the
        // directory's, so the data start is computed from these.
        const qsizetype data = local + 30 + r.u16(local + 26) + r.u16(local + 28);
        if (!r.has(data, packed))
            return name;
        const Inflated part = inflatePart(r.data(data), packed, method);
        if (!part.ok || part.size != size)
            return name;
        // Text cut short before it was packed still inflates to its recorded size, so the closing
        // root tag is what reveals it.
        if ((name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) &&
            !xmlIsWhole(r.data(data), packed, method, part))
            return name;
    }
    return {};
}

} // namespace exporting
