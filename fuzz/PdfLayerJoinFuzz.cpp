// Layered parts to join: the first four bytes say how long the first part is, the rest is the
// first part and then the second. Whatever the bytes, the join writes a file or refuses with
// the engine's error; it never reads outside the parts.
#include "FuzzInput.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/PdfLayerJoin.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::twoParts(data, size);
    if (!bytes)
        return 0;
    QBuffer first;
    first.setData(bytes->first);
    first.open(QIODevice::ReadOnly);
    QBuffer second;
    second.setData(bytes->second);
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
