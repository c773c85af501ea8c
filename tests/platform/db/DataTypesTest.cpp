/*
 * Checks which field type a column gets from its source type, precision and scale. The table cases
 * go through a complete session library and ask its connection, so the rules under test are the
 * ones the library installs itself, not a copy kept here. The last test works on a bare connection
 * instead and turns its rules off.
 */
#include "platform/db/DataTypes.h"
#include "session/TGlobal_Library.h"

#include <gtest/gtest.h>

namespace {

using db::SourceType;

struct Case {
    SourceType source;
    int precision;
    int scale;
    SourceType expected;
};

class SessionMappingTest : public ::testing::TestWithParam<Case> {};

// The session connection's own rules decide the field types of every data set.
TEST_P(SessionMappingTest, MapsColumnByTypePrecisionAndScale) {
    session::SessionSettings settings;
    settings.rolePassword = QStringLiteral("x");
    session::TGlobal_Library library(settings);
    const auto& c = GetParam();
    db::ColumnInfo column{QStringLiteral("C"), c.source, c.precision, c.scale, 0};
    EXPECT_EQ(library.DBXConnection.fieldTypeFor(column), c.expected)
        << db::sourceTypeName(c.source).toStdString() << "(" << c.precision << "," << c.scale
        << ")";
}

// For BCD with scale 0 the precision picks the width: 0 and 2 give SByte, 3 and 4 Int16, 5 and 8
// Int32, while 9 stays BCD. A scale of 2 stops the narrowing, so (8,2) stays BCD although (8,0)
// becomes Int32.
INSTANTIATE_TEST_SUITE_P(
    Rules, SessionMappingTest,
    ::testing::Values(Case{SourceType::BCD, 3, 0, SourceType::Int16},
                      Case{SourceType::BCD, 9, 0, SourceType::BCD},
                      Case{SourceType::BCD, 2, 0, SourceType::SByte},
                      Case{SourceType::BCD, 0, 0, SourceType::SByte},
                      Case{SourceType::BCD, 4, 0, SourceType::Int16},
                      Case{SourceType::BCD, 5, 0, SourceType::Int32},
                      Case{SourceType::BCD, 8, 0, SourceType::Int32},
                      Case{SourceType::BCD, 8, 2, SourceType::BCD},
                      Case{SourceType::FmtBCD, 4, 2, SourceType::Double},
                      Case{SourceType::FmtBCD, 38, 38, SourceType::Double},
                      Case{SourceType::FmtBCD, 10, 0, SourceType::FmtBCD},
                      Case{SourceType::DateTime, 0, 0, SourceType::DateTimeStamp},
                      Case{SourceType::AnsiString, 0, 0, SourceType::AnsiString},
                      Case{SourceType::Blob, 0, 0, SourceType::Blob}));

TEST(MapRules, WithoutOwnRulesTheDriverTypeStays) {
    db::Connection connection;
    // The rule covers a BCD column of precision 1 and scale 0, so it is ownMapRules = false alone
    // that keeps the result at BCD.
    connection.mapRules = {{SourceType::BCD, 0, 2, 0, 0, SourceType::SByte}};
    connection.ownMapRules = false;
    EXPECT_EQ(connection.fieldTypeFor({QStringLiteral("C"), SourceType::BCD, 1, 0, 0}),
              SourceType::BCD);
}

} // namespace
