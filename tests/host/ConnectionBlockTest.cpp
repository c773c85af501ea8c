#include "host/ConnectionBlock.h"

#include <gtest/gtest.h>

namespace {

using host::ConnectionBlock;

TEST(ConnectionBlock, NamesIgnoreCaseAndTheFirstLineWins) {
    const auto b = ConnectionBlock::parse(
        "server name=file:/x.db\r\nUser Name=ana\nUSER NAME=bruno\rPASSWORD= s3=cr=t \r\n");
    EXPECT_EQ(b.serverName(), QStringLiteral("file:/x.db"));
    EXPECT_EQ(b.userName(), QStringLiteral("ana"));
    // The value keeps every "=" after the first; the trailing blank goes.
    EXPECT_EQ(b.password(), QStringLiteral("s3=cr=t"));
}

TEST(ConnectionBlock, NothingAroundTheEqualsSignIsTrimmedFromNames) {
    const auto b = ConnectionBlock::parse("SERVER NAME =file:/x.db\nDEFAULT COMPANY= 7 \n");
    EXPECT_EQ(b.serverName(), QString());
    EXPECT_EQ(b.defaultCompany(), QStringLiteral(" 7 "));
}

TEST(ConnectionBlock, ValuesLoseBlanksAndControlCharacters) {
    const auto b = ConnectionBlock::parse("PASSWORD=\t pw\x01 \nUSER NAME=\x7f"
                                          "u");
    EXPECT_EQ(b.password(), QStringLiteral("pw"));
    EXPECT_EQ(b.userName(), QStringLiteral("\x7f"
                                           "u"));
}

TEST(ConnectionBlock, OddInputNeverFails) {
    EXPECT_EQ(ConnectionBlock::parse(static_cast<const char*>(nullptr)).serverName(), QString());
    EXPECT_FALSE(ConnectionBlock::parse("no equals sign\n\n").defaultCompany().has_value());
    const auto latin1 = ConnectionBlock::parse("USER NAME=Jo\xe3o\n");
    EXPECT_EQ(latin1.userName(), QString::fromUtf8("João"));
    const auto utf8 = ConnectionBlock::parse("USER NAME=Jo\xc3\xa3o\n");
    EXPECT_EQ(utf8.userName(), QString::fromUtf8("João"));
    const std::string longLine = "PASSWORD=" + std::string(1 << 20, 'x');
    EXPECT_EQ(ConnectionBlock::parse(longLine.c_str()).password().size(), 1 << 20);
    const char embedded[] = "USER NAME=a\0PASSWORD=b";
    EXPECT_EQ(ConnectionBlock::parse(embedded).password(), QString());
}

// A block that is not UTF-8 is the Windows ANSI text of the original hosts: the bytes
// 0x80 to 0x9F are the euro sign, quotes and dashes of windows-1252, not control characters.
TEST(ConnectionBlock, TextThatIsNotUtf8IsWindows1252) {
    struct Case {
        const char* bytes;
        const char16_t* password;
    };
    for (const Case& c : {
             Case{"PASSWORD=\x80uro\x96\x97!", u"\u20acuro\u2013\u2014!"},
             Case{"PASSWORD=\x93"
                  "cita\x94 \x91x\x92",
                  u"\u201ccita\u201d \u2018x\u2019"},
             Case{"PASSWORD="
                  "\x8a\x8c\x8e\x9a\x9c\x9e\x9f\x83\x84\x85\x86\x87\x88\x89\x8b\x95\x98\x99\x9b",
                  u"\u0160\u0152\u017d\u0161\u0153\u017e\u0178\u0192\u201e\u2026\u2020\u2021"
                  u"\u02c6\u2030\u2039\u2022\u02dc\u2122\u203a"},
             // The five bytes the code page leaves unassigned stay the control characters they
             // are on Windows; the rest is Latin-1.
             Case{"PASSWORD=a\x81\x8d\x8f\x90\x9d\xe7\xe3\xff",
                  u"a\u0081\u008d\u008f\u0090\u009d\u00e7\u00e3\u00ff"},
         }) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ConnectionBlock::parse(c.bytes).password(), QString::fromUtf16(c.password));
    }
    // Valid UTF-8 is read as UTF-8.
    EXPECT_EQ(ConnectionBlock::parse("PASSWORD=\xe2\x82\xac").password(), QStringLiteral("€"));
}

} // namespace
