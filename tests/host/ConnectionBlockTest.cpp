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
    const auto b = ConnectionBlock::parse("PASSWORD=\t pw\x01 \nUSER NAME=\x7f" "u");
    EXPECT_EQ(b.password(), QStringLiteral("pw"));
    EXPECT_EQ(b.userName(), QStringLiteral("\x7f" "u"));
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

} // namespace
