// The company logo as it comes from the database: any bytes, read only when they are a BMP.
#include "session/DatabaseRoutines.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto image = session::logotipoDeBytes(bytes))
        (void)image->pixel(0, 0);
    return 0;
}
