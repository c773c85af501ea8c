/*
 * Turns a driver's column description into a field type by trying mapping rules in order, and
 * gives each type its text name.
 */
#include "platform/db/DataTypes.h"

namespace db {

QString sourceTypeName(SourceType t) {
    switch (t) {
    case SourceType::Unknown:
        return QStringLiteral("dtUnknown");
    case SourceType::AnsiString:
        return QStringLiteral("dtAnsiString");
    case SourceType::WideString:
        return QStringLiteral("dtWideString");
    case SourceType::Memo:
        return QStringLiteral("dtMemo");
    case SourceType::Blob:
        return QStringLiteral("dtBlob");
    case SourceType::FmtBCD:
        return QStringLiteral("dtFmtBCD");
    case SourceType::BCD:
        return QStringLiteral("dtBCD");
    case SourceType::Double:
        return QStringLiteral("dtDouble");
    case SourceType::SByte:
        return QStringLiteral("dtSByte");
    case SourceType::Int16:
        return QStringLiteral("dtInt16");
    case SourceType::Int32:
        return QStringLiteral("dtInt32");
    case SourceType::Int64:
        return QStringLiteral("dtInt64");
    case SourceType::Boolean:
        return QStringLiteral("dtBoolean");
    case SourceType::Date:
        return QStringLiteral("dtDate");
    case SourceType::DateTime:
        return QStringLiteral("dtDateTime");
    case SourceType::DateTimeStamp:
        return QStringLiteral("dtDateTimeStamp");
    }
    // Reached only by a value outside the enumeration, since the cases above cover all of it.
    return {};
}

// A bound left unset accepts anything. With precMin 1 and precMax 4, a column of precision 4
// passes and one of precision 5 does not.
bool MapRule::matches(const ColumnInfo& c) const {
    if (c.sourceType != source)
        return false;
    if (precMin && c.precision < *precMin)
        return false;
    if (precMax && c.precision > *precMax)
        return false;
    if (scaleMin && c.scale < *scaleMin)
        return false;
    if (scaleMax && c.scale > *scaleMax)
        return false;
    return true;
}

FieldType mapFieldType(const std::vector<MapRule>& rules, const ColumnInfo& column) {
    // Order settles overlaps: a BCD rule limited to precision 1 to 4 must stand before a BCD rule
    // without bounds, or it is never reached. The target is not mapped again by later rules.
    for (const auto& rule : rules)
        if (rule.matches(column))
            return rule.target;
    return column.sourceType;
}

} // namespace db
