// The check every finished workbook passes before it replaces the target: a part the
// library copied through a scratch file that lost its end is found, whole parts pass.
#include "export/ZipCheck.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <zlib.h>

namespace {

// Zip fields are little-endian, so the low byte goes first.
void put16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}
// The low half goes first as well: 0x04034b50 is written as 50 4b 03 04, the "PK" that opens a
// member.
void put32(QByteArray& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The defaults let a case name just what it needs: two values make an honest deflated part, a
// third of false stores it, and a fourth makes the headers claim another size.
struct Part {
    QByteArray name;
    QByteArray data;
    bool deflate = true;
    std::int64_t claimedSize = -1; // the size the directory records, when not the data's
};

QByteArray deflated(const QByteArray& data) {
    z_stream s{};
    // Negative window bits make raw deflate data without the zlib header and checksum, which is
    // the form a zip member holds.
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() is the worst case for this input, so a single call with Z_FINISH can
    // complete. The buffer is then cut to the bytes really written.
    QByteArray out(static_cast<qsizetype>(deflateBound(&s, static_cast<uLong>(data.size()))), 0);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.truncate(static_cast<qsizetype>(s.total_out));
    deflateEnd(&s);
    return out;
}

// A zip of the parts, as a workbook is made (deflated or stored members, one directory).
QByteArray zipOf(const std::vector<Part>& parts) {
    // Members and directory entries are built side by side, since the directory repeats each
    // member's sizes and name but has to follow the last member.
    QByteArray zip, directory;
    for (const Part& p : parts) {
        const QByteArray packed = p.deflate ? deflated(p.data) : p.data;
        const auto size =
            static_cast<std::uint32_t>(p.claimedSize >= 0 ? p.claimedSize : p.data.size());
        // Taken before the header is written, because the directory entry must point at the
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(zip.size());
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, 0);
        put16(zip, p.deflate ? 8 : 0);
        put32(zip, 0);
        put32(zip, 0); // the check reads the data, not the checksum
        put32(zip, static_cast<std::uint32_t>(packed.size()));
        // claimedSize goes into both the local header and the directory, so the two agree with
        // each other and differ only from the data.
        put32(zip, size);
        put16(zip, static_cast<std::uint32_t>(p.name.size()));
        put16(zip, 0);
        zip += p.name + packed;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, p.deflate ? 8 : 0);
        put32(directory, 0);
        put32(directory, 0);
        put32(directory, static_cast<std::uint32_t>(packed.size()));
        put32(directory, size);
        put16(directory, static_cast<std::uint32_t>(p.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += p.name;
    }
    // The end record needs the directory's offset, so it is noted before the directory is
    // appended.
    const auto start = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<std::uint32_t>(parts.size()));
    put16(zip, static_cast<std::uint32_t>(parts.size()));
    put32(zip, static_cast<std::uint32_t>(directory.size()));
    put32(zip, start);
    put16(zip, 0);
    return zip;
}

TEST(ZipCheck, FindsThePartThatLostItsEnd) {
    // 3000 rows make more than 100,000 bytes, so a cut at 4096 bytes falls well inside the rows.
    QByteArray rows;
    for (int i = 0; i < 3000; ++i)
        rows += "<row r=\"" + QByteArray::number(i) + "\"><c><v>5.74</v></c></row>";
    const QByteArray sheet = "<?xml version=\"1.0\"?>\n<worksheet xmlns=\"x\"><sheetData>" + rows +
                             "</sheetData></worksheet>\n";
    const QByteArray types = "<?xml version=\"1.0\"?><Types xmlns=\"t\"><Default/></Types>";
    // zipOf() takes its sizes from the shortened data, so the headers of a cut part are consistent
    // and only the missing end of the XML gives it away.
    const QByteArray cut = sheet.left(sheet.size() / 2);
    struct Case {
        const char* name;
        std::vector<Part> parts;
        QString incomplete;
    };
    // An empty expected name means the zip is whole. The faulty part comes first in one case and
    // last in others, so the check cannot pass by looking at one position. The part with the wrong
    // size holds complete XML, and the empty part has matching sizes, so each tests a separate
    // rule.
    const Case cases[] = {
        {"whole, deflated",
         {{"[Content_Types].xml", types}, {"xl/worksheets/sheet1.xml", sheet}},
         {}},
        {"whole, stored",
         {{"[Content_Types].xml", types, false}, {"xl/worksheets/sheet1.xml", sheet, false}},
         {}},
        {"a part cut at a buffer's end",
         {{"[Content_Types].xml", types}, {"xl/worksheets/sheet1.xml", sheet.left(4096)}},
         QStringLiteral("xl/worksheets/sheet1.xml")},
        {"a part cut in half, stored",
         {{"xl/worksheets/sheet1.xml", cut, false}, {"[Content_Types].xml", types}},
         QStringLiteral("xl/worksheets/sheet1.xml")},
        {"a part shorter than the directory says",
         {{"xl/worksheets/sheet1.xml", sheet, true, sheet.size() + 10}},
         QStringLiteral("xl/worksheets/sheet1.xml")},
        {"an empty part",
         {{"[Content_Types].xml", types}, {"xl/sharedStrings.xml", {}}},
         QStringLiteral("xl/sharedStrings.xml")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(exporting::incompleteZipPart(zipOf(k.parts)), k.incomplete) << k.name;

    // Not a zip at all, or one whose directory is cut off.
    EXPECT_EQ(exporting::incompleteZipPart("yesterday's register"), QStringLiteral("zip"));
    // The end record is 22 bytes long, so dropping 30 removes it and the last 8 bytes of the
    // directory. The result is then "zip", as no single part can be named.
    const QByteArray whole = zipOf(cases[0].parts);
    EXPECT_EQ(exporting::incompleteZipPart(whole.left(whole.size() - 30)), QStringLiteral("zip"));
}

} // namespace
