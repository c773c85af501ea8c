#include "platform/db/FormatSettings.h"
#include "report/PickerStatements.h"

#include <gtest/gtest.h>

namespace {

TEST(PickerStatements, LotPickerQuotesTheDateTextAndDoublesInnerQuotes) {
    const QString sql = report::lotePickerSql(7, QStringLiteral("15/12/2026' OR '1'='1"));
    EXPECT_TRUE(sql.contains(QStringLiteral("and o.codigo_empresa = 7   and l.data =  "
                                             "'15/12/2026'' OR ''1''=''1'   and not exists")));
    EXPECT_TRUE(sql.startsWith(QStringLiteral("select 0 SEL       ,l.sequencia \"Sequência\"")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" order by l.sequencia ")));
    EXPECT_FALSE(sql.contains(QLatin1Char('\n')));
}

TEST(PickerStatements, ChamberPickerWritesTheDateInTheShortDateFormat) {
    auto& fs = db::FormatSettings::instance();
    const auto saved = fs;
    fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.dateSeparator = QLatin1Char('/');
    const QString sql = report::camaraPickerSql(12, QDate(2026, 3, 5));
    fs = saved;
    EXPECT_TRUE(sql.contains(QStringLiteral("AND A.CODIGO_EMPRESA = 12                  AND "
                                            "E.ID_CAMARA = C.ID_CAMARA) ")));
    EXPECT_TRUE(sql.contains(QStringLiteral("AND H.DATA_ABATE  =  '05/03/2026')")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral(") ORDER BY C.CODIGO_CAMARA ASC   ")));
}

TEST(PickerStatements, DestinationPickerIsOneFixedLine) {
    const QString sql = report::destinoPickerSql();
    EXPECT_TRUE(sql.startsWith(QStringLiteral("select 0 SEL       ,d.sigla \"Destino\"")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral("order by prioridade ")));
}

} // namespace
