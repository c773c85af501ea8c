// Two parts to join: the first four bytes say how long the head is, the rest is the head
// and then the tail. Whatever the bytes, the join writes a file or refuses with the engine's
// error; it never reads outside the parts.
#include "platform/reporting/Error.h"
#include "platform/reporting/PdfSplice.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    std::uint32_t headSize = 0;
    std::memcpy(&headSize, data, 4);
    const std::size_t rest = size - 4;
    headSize %= static_cast<std::uint32_t>(rest + 1);
    const char* bytes = reinterpret_cast<const char*>(data + 4);
    const QByteArray head(bytes, headSize);
    QBuffer tail;
    tail.setData(bytes + headSize, static_cast<qsizetype>(rest - headSize));
    tail.open(QIODevice::ReadOnly);
    QByteArray joined;
    QBuffer out(&joined);
    out.open(QIODevice::WriteOnly);
    for (const auto order : {rpt::TailOrder::AsWritten, rpt::TailOrder::Reversed}) {
        try {
            rpt::splicePdf(out, 0, head, tail, order);
        } catch (const rpt::Error&) {
        }
    }
    return 0;
}
