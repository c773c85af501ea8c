#pragma once

// Splitting one fuzz input into the few texts a target needs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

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

} // namespace fuzz
