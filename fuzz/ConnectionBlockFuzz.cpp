// The host's connection block: any bytes, as a host may hand them over.
#include "host/ConnectionBlock.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The block arrives NUL-terminated: what follows a NUL is never read.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const host::ConnectionBlock block = host::ConnectionBlock::parse(bytes.constData());
    (void)block.serverName();
    (void)block.userName();
    (void)block.password();
    (void)block.defaultCompany();
    (void)block.value(QStringLiteral("SERVER NAME"));
    (void)host::trimBlanksAndControls(QString::fromUtf8(bytes));
    return 0;
}
