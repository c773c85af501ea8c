// How much of a paste the numeric edit keeps: the longest start that fits, counting a
// character made of two code units as one.
#include "forms/TNumEdit.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One unit of width per code unit, the box empty: a start of n code units fits when
// n <= available.
qsizetype fitting(const QString& pasted, int available) {
    return forms::numedit::fittingLength(
        pasted, [](const QString& text) { return static_cast<int>(text.size()); },
        [](const QString& piece) { return piece; }, available, 0);
}

TEST(NumEditPasteFitTest, KeepsTheLongestStartThatFits) {
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two code units
    struct Case {
        QString pasted;
        int available;
        qsizetype kept;
    };
    const std::vector<Case> cases{
        {QStringLiteral("12345"), 3, 3},
        {QStringLiteral("12345"), 10, 5},
        {QStringLiteral("12345"), 0, 0},
        // A character outside the first plane at the start fits whole, or not at all.
        {face + QStringLiteral("12"), 2, 2},
        {face + QStringLiteral("12"), 3, 3},
        {face + QStringLiteral("12"), 1, 0},
        {QStringLiteral("1") + face + QStringLiteral("2"), 2, 1},
        {QStringLiteral("1") + face + QStringLiteral("2"), 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitting(c.pasted, c.available), c.kept)
            << c.pasted.toStdString() << " in " << c.available;
}

} // namespace
