#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <utility>
#include <vector>

namespace rpt {

// The texts of a document's finished pages, each distinct text kept once and named by a
// number. A big day repeats most of its cell texts ("EX", "A", pH values, headings) thousands
// of times; the rest (carcass numbers, times) are short. Back to back in one block, a text
// costs its characters (one byte each when all are Latin-1, as Portuguese is, else its UTF-16
// code units, so any QString comes back exactly) and a few words of index, instead of a
// QString's heap block per item. Index 0 is the null text, 1 the empty one.
class TextTable {
public:
    TextTable();

    quint32 intern(QStringView text);
    // A text read often comes back as the same shared QString, without a new heap block.
    QString text(quint32 index) const;
    int size() const { return static_cast<int>(hashes_.size()); }
    // Bytes held, for the benchmarks.
    std::size_t capacityBytes() const;

private:
    bool equals(quint32 index, QStringView text) const;
    QString copy(quint32 index) const;
    void grow();

    std::vector<char> chars_;
    // Where text i starts in chars_, shifted left one bit, the low bit set for UTF-16; text i
    // ends where text i + 1 starts (one more entry marks the end of the last).
    std::vector<quint32> starts_;
    std::vector<quint32> hashes_; // of the UTF-16 form
    std::vector<quint32> slots_;  // open addressing: index + 1, 0 for a free slot
    // Texts read lately, by index modulo the size: a page repeats the same few texts.
    static constexpr std::size_t kReadTexts = 1024;
    mutable std::vector<std::pair<quint32, QString>> read_;
};

} // namespace rpt
