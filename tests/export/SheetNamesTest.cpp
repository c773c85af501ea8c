// Sheet names the spreadsheet programs accept, from chamber descriptions of any kind.
#include "export/SheetNames.h"

#include <gtest/gtest.h>

namespace {

using exporting::SheetNames;

TEST(SheetNames, MakesEveryNameValid) {
    struct Case {
        const char* wanted;
        const char* expected;
    };
    // Forbidden characters are replaced one for one, so "]:" becomes "--" and the length does not
    // change. Tab and line feed turn into spaces and the outer apostrophes go. "History" gets its
    // number on the very first use, with no earlier name to clash with.
    const Case cases[] = {
        {"1 - RESFRIAMENTO 1", "1 - RESFRIAMENTO 1"},
        {"CÂMARA [A]: 3/4 * ? \\", "CÂMARA -A-- 3-4 - - -"},
        {"1 - RESFRIAMENTO DE MEIAS CARCAÇAS BOVINAS", "1 - RESFRIAMENTO DE MEIAS CARCA"},
        {"'citada'", "citada"},
        {"   ", "Planilha"},
        {"", "Planilha"},
        {"History", "History (2)"},
        {"linha\tcom\ncontrole", "linha com controle"},
        // Cut at 31 characters, not at 31 UTF-16 units: the emoji stays whole.
        {"12345678901234567890123456789\U0001F42E\U0001F42E",
         "12345678901234567890123456789\U0001F42E\U0001F42E"},
        {"123456789012345678901234567890\U0001F42E\U0001F42E",
         "123456789012345678901234567890\U0001F42E"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps names from piling up: two cases expect "Planilha", and
        // a shared object would number the second one.
        SheetNames names;
        const QString name = names.add(QString::fromUtf8(c.wanted));
        EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.wanted;
        // toUcs4() counts code points. 29 digits and two emoji are 31 of them but 33 QChars, so
        // size() would fail a valid name here.
        EXPECT_LE(name.toUcs4().size(), 31) << c.wanted;
        for (const QChar bad : QStringLiteral("[]:*?/\\"))
            EXPECT_FALSE(name.contains(bad)) << c.wanted;
    }
}

TEST(SheetNames, RepeatsGetANumberWithinTheLimit) {
    SheetNames names;
    EXPECT_EQ(names.add(QStringLiteral("1 - RESFRIAMENTO 1")),
              QStringLiteral("1 - RESFRIAMENTO 1"));
    // Names are compared without regard to case, yet each keeps its own spelling. The next repeat
    // gets (3), so both spellings share one count.
    EXPECT_EQ(names.add(QStringLiteral("1 - resfriamento 1")),
              QStringLiteral("1 - resfriamento 1 (2)"));
    EXPECT_EQ(names.add(QStringLiteral("1 - RESFRIAMENTO 1")),
              QStringLiteral("1 - RESFRIAMENTO 1 (3)"));

    // Two long names that agree in their first 31 characters.
    const QString longName = QStringLiteral("2 - RESFRIAMENTO DE MEIAS CARCAÇAS");
    const QString first = names.add(longName + QStringLiteral(" A"));
    const QString second = names.add(longName + QStringLiteral(" B"));
    EXPECT_EQ(first, QStringLiteral("2 - RESFRIAMENTO DE MEIAS CARCA"));
    // The suffix " (2)" takes 4 characters, so the base is cut to 27 to stay at 31.
    EXPECT_EQ(second, QStringLiteral("2 - RESFRIAMENTO DE MEIAS C (2)"));
    EXPECT_LE(second.size(), 31);
}

} // namespace
