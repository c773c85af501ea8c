// Two parts to join: the first four bytes say how long the head is, the rest is the head
// and then the tail. Whatever the bytes, the join writes a file or refuses with the engine's
// error; it never reads outside the parts.
#include "FuzzInput.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/PdfSplice.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::twoParts(data, size);
    if (!parts)
        return 0;
    const QByteArray& head = parts->first;
    QBuffer tail;
    tail.setData(parts->second);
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
