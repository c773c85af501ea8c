/*
 * Pins down how values report their type code and convert, how a query keeps its parameters in
 * step with its SQL text, and how a driver value takes the type of its field.
 */
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"

#include <gtest/gtest.h>

namespace {

// The codes are written as plain numbers, so reordering or renumbering the type enumeration shows
// up here.
TEST(Value, TypeCodesAreThoseOfTheVariantType) {
    EXPECT_EQ(db::Value().typeCode(), 0);
    EXPECT_EQ(db::Value::null().typeCode(), 1);
    EXPECT_EQ(db::Value::fromInt16(1).typeCode(), 2);
    EXPECT_EQ(db::Value::fromInt32(1).typeCode(), 3);
    EXPECT_EQ(db::Value::fromCurrency(1.5).typeCode(), 6);
    EXPECT_EQ(db::Value::fromDate(QDate(2026, 12, 15)).typeCode(), 7);
    EXPECT_EQ(db::Value::fromByte(1).typeCode(), 17);
    EXPECT_EQ(db::Value::fromInt64(1).typeCode(), 20);
    EXPECT_EQ(db::Value::fromAnsiString(QStringLiteral("a")).typeCode(), 256);
    EXPECT_EQ(db::Value::fromString(QStringLiteral("a")).typeCode(), 258);
}

TEST(Value, ConversionsAndFailures) {
    // Blanks around a number are accepted, but trailing letters as in "12a" throw instead of
    // giving 12.
    EXPECT_EQ(db::Value::fromString(QStringLiteral(" 37 ")).toInt(), 37);
    EXPECT_DOUBLE_EQ(db::Value::fromInt32(5).toDouble(), 5.0);
    EXPECT_EQ(db::Value::fromDouble(12.0).toString(), QStringLiteral("12"));
    EXPECT_THROW(db::Value::fromString(QStringLiteral("12a")).toInt(), db::Error);
    EXPECT_EQ(db::Value::null().toString(), QString());
    // A number read as a date counts days from 30 December 1899, so 0.125 is an eighth of a day:
    // 03:00.
    EXPECT_EQ(db::Value::fromDouble(0.125).toDateTime(),
              QDateTime(QDate(1899, 12, 30), QTime(3, 0)));
}

TEST(Query, ParametersFollowTheTextAndKeepTheirValues) {
    db::Query q;
    q.setSql(QStringLiteral("SELECT * FROM T WHERE A = :a AND B = :B"));
    q.paramByName(QStringLiteral("A")).setAsInteger(4);
    // Adding a line brings in :c as a third parameter, yet the 4 already set on :a must survive
    // the change of text.
    q.addLine(QStringLiteral(" AND C = :c"));
    ASSERT_EQ(q.params().size(), 3u);
    EXPECT_EQ(q.paramByName(QStringLiteral("a")).value().toInt(), 4);
    EXPECT_THROW(q.paramByName(QStringLiteral("missing")), db::Error);
    EXPECT_EQ(q.text(), QStringLiteral("SELECT * FROM T WHERE A = :a AND B = :B\n AND C = :c"));
}

TEST(Query, FieldValuesTakeTheMappedType) {
    EXPECT_EQ(db::toFieldValue(db::Value::fromDouble(12), db::FieldType::Int16, 0).type(),
              db::VarType::Int16);
    EXPECT_EQ(db::toFieldValue(db::Value::fromInt64(7), db::FieldType::Double, 0).type(),
              db::VarType::Double);
    // Null stays null under a numeric field type and does not turn into 0.
    EXPECT_TRUE(db::toFieldValue(db::Value::null(), db::FieldType::Int32, 0).isNull());
}

} // namespace
