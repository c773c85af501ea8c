#include "platform/reporting/TextTable.h"

#include <QHashFunctions>
#include <QLatin1StringView>
#include <algorithm>
#include <cstring>

namespace rpt {

namespace {

quint32 hashOf(QStringView text) {
    return static_cast<quint32>(qHash(text, 0x5bd1e995u));
}

bool isLatin1(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

TextTable::TextTable() : starts_{0, 0, 0}, hashes_(2, 0), slots_(64, 0) {}

bool TextTable::equals(quint32 index, QStringView text) const {
    const quint32 begin = starts_[index] >> 1;
    const quint32 end = starts_[index + 1] >> 1;
    const char* data = chars_.data() + begin;
    if (starts_[index] & 1) {
        if (end - begin != text.size() * 2)
            return false;
        return std::memcmp(data, text.utf16(), end - begin) == 0;
    }
    return end - begin == static_cast<quint32>(text.size()) &&
           QLatin1StringView(data, end - begin) == text;
}

QString TextTable::text(quint32 index) const {
    if (index < 2)
        return copy(index);
    if (read_.empty())
        read_.resize(kReadTexts, {0, QString()});
    auto& [cached, string] = read_[index % kReadTexts];
    if (cached != index) {
        cached = index;
        string = copy(index);
    }
    return string;
}

QString TextTable::copy(quint32 index) const {
    const quint32 begin = starts_[index] >> 1;
    const quint32 end = starts_[index + 1] >> 1;
    const char* data = chars_.data() + begin;
    if (starts_[index] & 1) {
        QString wide((end - begin) / 2, Qt::Uninitialized);
        std::memcpy(wide.data(), data, end - begin);
        return wide;
    }
    if (index == 0)
        return QString();
    if (begin == end)
        return QStringLiteral("");
    return QString::fromLatin1(data, end - begin);
}

quint32 TextTable::intern(QStringView text) {
    // A null text and an empty one stay apart: the archive writes them apart.
    if (text.isEmpty())
        return text.isNull() ? 0 : 1;
    const quint32 hash = hashOf(text);
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    while (const quint32 entry = slots_[slot]) {
        const quint32 index = entry - 1;
        if (hashes_[index] == hash && equals(index, text))
            return index;
        slot = (slot + 1) & mask;
    }
    const bool wide = !isLatin1(text);
    starts_.back() |= wide ? 1 : 0;
    if (wide) {
        // Copied in and out with memcpy, so the code units need no alignment here.
        const auto* bytes = reinterpret_cast<const char*>(text.utf16());
        chars_.insert(chars_.end(), bytes, bytes + text.size() * 2);
    } else {
        for (QChar c : text)
            chars_.push_back(static_cast<char>(c.unicode()));
    }
    const auto index = static_cast<quint32>(hashes_.size());
    hashes_.push_back(hash);
    starts_.push_back(static_cast<quint32>(chars_.size()) << 1);
    slots_[slot] = index + 1;
    // At most half full, so probe runs stay short.
    if (hashes_.size() * 2 > slots_.size())
        grow();
    return index;
}

void TextTable::grow() {
    std::vector<quint32> table(slots_.size() * 2, 0);
    const size_t mask = table.size() - 1;
    for (quint32 index = 2; index < hashes_.size(); ++index) {
        size_t slot = hashes_[index] & mask;
        while (table[slot])
            slot = (slot + 1) & mask;
        table[slot] = index + 1;
    }
    slots_ = std::move(table);
}

std::size_t TextTable::capacityBytes() const {
    return chars_.capacity() + (starts_.capacity() + hashes_.capacity() + slots_.capacity()) * 4;
}

} // namespace rpt
