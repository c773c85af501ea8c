#pragma once

// Splitting one fuzz input into the few texts a target needs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace fuzz {

// The input as fields separated by NUL bytes, each read as UTF-8; missing fields are empty.
inline QList<QString> fields(const std::uint8_t* data, std::size_t size, int count) {
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    QList<QString> out;
    for (int i = 0; i < count; ++i)
        out << (i < parts.size() ? QString::fromUtf8(parts[i]) : QString());
    return out;
}

// The input as two byte strings: its first four bytes say how long the first one is (taken
// modulo what follows), the rest is the first and then the second. Nothing for inputs shorter
// than five bytes.
inline std::optional<std::pair<QByteArray, QByteArray>> twoParts(const std::uint8_t* data,
                                                                 std::size_t size) {
    if (size < 5)
        return std::nullopt;
    std::uint32_t firstSize = 0;
    std::memcpy(&firstSize, data, 4);
    const std::size_t rest = size - 4;
    firstSize %= static_cast<std::uint32_t>(rest + 1);
    const char* bytes = reinterpret_cast<const char*>(data + 4);
    return std::pair{QByteArray(bytes, firstSize),
                     QByteArray(bytes + firstSize, static_cast<qsizetype>(rest - firstSize))};
}

} // namespace fuzz
