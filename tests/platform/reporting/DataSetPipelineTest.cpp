/*
 * Tests the pipeline through which a report reads a data set. The pipeline moves the data set's
 * own cursor, so the report and any handler that reads the data set directly stay on the same
 * record. The tests walk the records by hand, then swap the data under a living pipeline, and
 * finally print a grouped report from it.
 */
#include "platform/reporting/db/DataSetPipeline.h"

#include "platform/db/DataSet.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Units.h"

#include <gtest/gtest.h>

namespace rpt {
namespace {

// A data set filled in code, as a client data set is after open.
class FakeDataSet : public db::DataSet {
public:
    using db::DataSet::clearData;
    using db::DataSet::setData;
};

// Builds definitions that carry a name only; the other members keep their defaults.
std::vector<db::FieldDef> fields(std::initializer_list<const char*> names) {
    std::vector<db::FieldDef> out;
    for (const char* n : names)
        out.push_back({QString::fromLatin1(n)});
    return out;
}

TEST(DataSetPipeline, WalksTheDataSetsOwnCursor) {
    FakeDataSet ds;
    ds.setData(fields({"ID_CAMARA", "VALOR_PH", "DATA", "NOME"}),
               {{db::Value::fromInt32(7), db::Value::fromDouble(5.61),
                 db::Value::fromDateTime(QDateTime(QDate(2024, 3, 4), QTime(6, 0))),
                 db::Value::fromString(QStringLiteral("A"))},
                {db::Value::fromInt32(7), db::Value::null(), db::Value::null(),
                 db::Value::fromString(QStringLiteral("B"))},
                {db::Value::fromInt32(9), db::Value::fromDouble(6.0), db::Value::null(),
                 db::Value::fromString(QStringLiteral("C"))}});
    DataSetPipeline p(ds);
    p.first();
    ASSERT_FALSE(p.eof());
    EXPECT_EQ(ds.recNo(), 1);
    // The field is found whatever the case of its name, and an Int32 comes out widened to
    // qlonglong.
    EXPECT_EQ(p.value(QStringLiteral("id_camara")), QVariant(qlonglong(7)));
    EXPECT_EQ(p.value(QStringLiteral("VALOR_PH")).typeId(), QMetaType::Double);
    EXPECT_EQ(p.value(QStringLiteral("DATA")).toDateTime(),
              QDateTime(QDate(2024, 3, 4), QTime(6, 0)));
    // Looking ahead returns the second record's name while the first stays current: the next()
    // below then lands on record 2, not 3.
    EXPECT_EQ(p.lookAhead(QStringLiteral("NOME")), QVariant(QStringLiteral("B")));
    p.next();
    EXPECT_EQ(ds.recNo(), 2); // handlers reading the data set see the printed record
    EXPECT_TRUE(p.value(QStringLiteral("VALOR_PH")).isNull());
    p.next();
    // The third record is the last but still has to be printed, so eof turns true only with the
    // next() that tries to go past it. Looking ahead from here gives an empty optional, which
    // differs from a following record whose value is null.
    EXPECT_FALSE(p.eof());
    EXPECT_FALSE(p.lookAhead(QStringLiteral("NOME")).has_value());
    p.next();
    EXPECT_TRUE(p.eof());
    EXPECT_EQ(p.value(QStringLiteral("NOME")), QVariant(QStringLiteral("C"))); // stays on the last
    EXPECT_THROW(p.value(QStringLiteral("NO_SUCH_FIELD")), Error);
}

TEST(DataSetPipeline, FollowsADataSetReopenedOnAnotherStatement) {
    FakeDataSet ds;
    DataSetPipeline p(ds);
    p.first();
    EXPECT_TRUE(p.eof()); // closed: no records, no error
    // On a closed data set a field name gives null, whereas an open one throws for a name it does
    // not have.
    EXPECT_TRUE(p.value(QStringLiteral("NOME")).isNull());
    ds.setData(fields({"NOME", "LOTE"}),
               {{db::Value::fromString(QStringLiteral("x")), db::Value::fromInt32(1)}});
    p.first();
    EXPECT_EQ(p.value(QStringLiteral("LOTE")), QVariant(qlonglong(1)));
    // The two columns trade places. LOTE moves from position 1 to 0, so a pipeline that kept the
    // old position would return "y" instead of 2.
    ds.setData(fields({"LOTE", "NOME"}),
               {{db::Value::fromInt32(2), db::Value::fromString(QStringLiteral("y"))}});
    p.first();
    EXPECT_EQ(p.value(QStringLiteral("LOTE")), QVariant(qlonglong(2)));
    EXPECT_EQ(p.value(QStringLiteral("NOME")), QVariant(QStringLiteral("y")));
    // Open but without records: first() must already report the end.
    ds.setData(fields({"LOTE"}), {});
    p.first();
    EXPECT_TRUE(p.eof());
}

TEST(DataSetPipeline, FeedsAReportWithGroups) {
    FakeDataSet ds;
    std::vector<std::vector<db::Value>> rows;
    // Rows r0 to r3 fall in group 1, r4 and r5 in group 2.
    for (int i = 0; i < 6; ++i)
        rows.push_back({db::Value::fromInt32(i < 4 ? 1 : 2),
                        db::Value::fromString(QStringLiteral("r%1").arg(i))});
    ds.setData(fields({"G", "NOME"}), rows);
    DataSetPipeline p(ds);
    Report report;
    report.setDataPipeline(&p);
    Group* g = report.addGroup(QStringLiteral("G"));
    g->footer()->setHeight(mm(5));
    auto* count = g->footer()->add<DBCalc>(QStringLiteral("count"));
    count->setCalcType(CalcType::Count);
    // The count starts again with the group; without this the second footer would show 6 instead
    // of 2.
    count->setResetGroup(g);
    count->setBounds(0, 0, mm(20), mm(5));
    Band* detail = report.addBand(BandType::Detail);
    detail->setHeight(mm(5));
    auto* name = detail->add<DBText>(QStringLiteral("name"));
    name->setDataField(QStringLiteral("NOME"));
    name->setBounds(mm(30), 0, mm(20), mm(5));
    QStringList seen;
    // The name is read from the data set, not the pipeline, to prove that its cursor stands on the
    // record being printed, also right after a group break.
    detail->setBeforePrint(
        [&](QObject*) { seen << ds.fieldByName(QStringLiteral("NOME")).asString(); });
    const Document& doc = report.generate();
    QStringList texts;
    for (const auto held = doc.page(0); const PageItem& item : held->items)
        if (item.kind == ItemKind::Text)
            texts << item.text;
    // The footer's 4 comes before r4: the change of G has to close the first group before the new
    // record's detail prints.
    EXPECT_EQ(texts, (QStringList{"r0", "r1", "r2", "r3", "4", "r4", "r5", "2"}));
    EXPECT_EQ(seen, (QStringList{"r0", "r1", "r2", "r3", "r4", "r5"}));
}

} // namespace
} // namespace rpt
