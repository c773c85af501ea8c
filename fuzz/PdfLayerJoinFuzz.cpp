// Layered parts to join: the first four bytes say how long the first part is, the rest is the
// first part and then the second. Whatever the bytes, the join writes a file or refuses with
// the engine's error; it never reads outside the parts.
#include "platform/reporting/Error.h"
#include "platform/reporting/PdfLayerJoin.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    std::uint32_t firstSize = 0;
    std::memcpy(&firstSize, data, 4);
    const std::size_t rest = size - 4;
    firstSize %= static_cast<std::uint32_t>(rest + 1);
    const char* bytes = reinterpret_cast<const char*>(data + 4);
    QBuffer first;
    first.setData(bytes, firstSize);
    first.open(QIODevice::ReadOnly);
    QBuffer second;
    second.setData(bytes + firstSize, static_cast<qsizetype>(rest - firstSize));
    second.open(QIODevice::ReadOnly);
    QByteArray joined;
    QBuffer out(&joined);
    out.open(QIODevice::WriteOnly);
    const std::vector<std::vector<rpt::LayeredPart>> joins{{{&first, false}},
                                                           {{&first, false}, {&second, true}}};
    for (const auto& parts : joins) {
        try {
            rpt::joinLayeredPdf(out, parts);
        } catch (const rpt::Error&) {
        }
    }
    return 0;
}
