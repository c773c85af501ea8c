#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

namespace db {

// Type codes of a tagged value. The numbers are those of the Windows VARIANT type plus the
// platform's two string codes, so code that switches on them reads like the original.
enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    Int16 = 2,
    Int32 = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    DateTime = 7,
    OleStr = 8,
    Boolean = 11,
    Int8 = 16,
    Byte = 17,
    UInt16 = 18,
    UInt32 = 19,
    Int64 = 20,
    UInt64 = 21,
    AnsiString = 256,
    UnicodeString = 258,
    Array = 0x2000,
    ByRef = 0x4000,
    // Binary data travels as an array of bytes, as a BLOB does on the original platform.
    Bytes = 0x2000 | 17,
};

// A tagged value: what a parameter carries to the driver and what a field holds.
// Date-times are wall-clock values without a time zone; only date() and time() count.
class Value {
public:
    Value() = default; // Empty

    static Value null() { return Value(VarType::Null, std::monostate{}); }
    static Value fromInt16(std::int16_t v) { return Value(VarType::Int16, std::int64_t{v}); }
    static Value fromInt32(std::int32_t v) { return Value(VarType::Int32, std::int64_t{v}); }
    static Value fromInt8(std::int8_t v) { return Value(VarType::Int8, std::int64_t{v}); }
    static Value fromByte(std::uint8_t v) { return Value(VarType::Byte, std::int64_t{v}); }
    static Value fromUInt16(std::uint16_t v) { return Value(VarType::UInt16, std::int64_t{v}); }
    static Value fromUInt32(std::uint32_t v) { return Value(VarType::UInt32, std::int64_t{v}); }
    static Value fromInt64(std::int64_t v) { return Value(VarType::Int64, v); }
    static Value fromUInt64(std::uint64_t v) {
        return Value(VarType::UInt64, static_cast<std::int64_t>(v));
    }
    static Value fromSingle(float v) { return Value(VarType::Single, double{v}); }
    static Value fromDouble(double v) { return Value(VarType::Double, v); }
    // Currency is a 64-bit fixed-point number with four decimals.
    static Value fromCurrency(double v);
    static Value fromBoolean(bool v) { return Value(VarType::Boolean, v); }
    static Value fromDateTime(const QDateTime& v) { return Value(VarType::DateTime, v); }
    static Value fromDate(const QDate& v) { return fromDateTime(QDateTime(v, QTime(0, 0))); }
    static Value fromAnsiString(const QString& v) { return Value(VarType::AnsiString, v); }
    static Value fromString(const QString& v) { return Value(VarType::UnicodeString, v); }
    static Value fromOleStr(const QString& v) { return Value(VarType::OleStr, v); }
    static Value fromBytes(const QByteArray& v) { return Value(VarType::Bytes, v); }
    // Arrays and by-reference values exist only to be refused by code that stores values.
    static Value arrayOf(VarType element) {
        return Value(static_cast<VarType>(0x2000 | static_cast<int>(element)), std::monostate{});
    }
    static Value byRef(VarType element) {
        return Value(static_cast<VarType>(0x4000 | static_cast<int>(element)), std::monostate{});
    }

    VarType type() const { return type_; }
    int typeCode() const { return static_cast<int>(type_); }
    bool isNull() const { return type_ == VarType::Empty || type_ == VarType::Null; }
    bool isNumeric() const;
    bool isText() const;
    bool isDateTime() const { return type_ == VarType::DateTime; }

    // Conversions follow the platform's variant rules closely enough for the module:
    // numbers to text with the shortest exact form, text to numbers by the C locale,
    // nulls to zero or empty. A conversion that cannot succeed throws db::Error.
    std::int64_t toInt64() const;
    int toInt() const { return static_cast<int>(toInt64()); }
    double toDouble() const;
    bool toBool() const;
    QString toString() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    bool operator==(const Value& other) const {
        return type_ == other.type_ && data_ == other.data_;
    }

private:
    using Data =
        std::variant<std::monostate, std::int64_t, double, bool, QString, QByteArray, QDateTime>;
    Value(VarType t, Data d) : type_(t), data_(std::move(d)) {}

    VarType type_ = VarType::Empty;
    Data data_;
};

} // namespace db
