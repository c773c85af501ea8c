/*
 * Builds a line's slaughter days by joining two queries in memory. The first counts readings per
 * opening into a map; the second lists the openings in date order, and each row adds to its day's
 * totals and looks up its readings by opening id. Days left without readings are dropped at the
 * end.
 */
#include "apps/r10-batch/SlaughterDays.h"

#include "platform/db/Query.h"

#include <map>

namespace batch {

namespace {

// Every opening of the line's days in the register's chambers, with its collection end.
const char* const kOpenings = R"(SELECT /*PRG#8431*/
       H.ID_HISTORICO_ABERTURA_CAMARA,
       H.DATA_ABATE,
       H.DATA_FIM_COLETA
  FROM ZERIM_PEC.HISTORICO_ABERTURA_CAMARA H,
       ZERIM_MAT.CAMARA C
 WHERE H.ID_CAMARA = C.ID_CAMARA
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND H.DATA_ABATE BETWEEN :DATA_INICIO AND :DATA_FIM
 ORDER BY H.DATA_ABATE, H.ID_HISTORICO_ABERTURA_CAMARA)";

// The readings of those openings, per opening.
const char* const kReadings = R"(SELECT /*PRG#8431*/
       HI.ID_HISTORICO_ABERTURA_CAMARA,
       COUNT(*) LEITURAS
  FROM ZERIM_PEC.HISTORICO_ABERTURA_CAMARA H,
       ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI
 WHERE H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA
   AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND H.DATA_ABATE BETWEEN :DATA_INICIO AND :DATA_FIM
 GROUP BY HI.ID_HISTORICO_ABERTURA_CAMARA)";

void setParams(db::Query& query, double line, QDate first, QDate last) {
    query.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(line);
    query.paramByName(QStringLiteral("DATA_INICIO")).setAsDate(first);
    query.paramByName(QStringLiteral("DATA_FIM")).setAsDate(last);
}

} // namespace

std::vector<SlaughterDay> readSlaughterDays(db::Connection& connection, double line, QDate first,
                                            QDate last, const QDateTime& now) {
    db::Query query(&connection);
    // The readings query does not filter by chamber. Openings in inactive or other chambers may
    // enter the map, but kOpenings does not return them, so their counts are never added.
    query.setSql(QString::fromLatin1(kReadings));
    setParams(query, line, first, last);
    query.open();
    std::map<double, int> readings;
    {
        // The block ends the life of these field objects before the query is given its next
        // statement.
        const auto opening = query.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
        const auto count = query.fieldByName(QStringLiteral("LEITURAS"));
        for (query.first(); !query.eof(); query.next())
            readings[opening.asFloat()] = count.asInteger();
    }

    query.setSql(QString::fromLatin1(kOpenings));
    setParams(query, line, first, last);
    query.open();
    std::vector<SlaughterDay> days;
    const auto opening = query.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
    const auto day = query.fieldByName(QStringLiteral("DATA_ABATE"));
    const auto end = query.fieldByName(QStringLiteral("DATA_FIM_COLETA"));
    for (query.first(); !query.eof(); query.next()) {
        const QDate d = day.asDateTime().date();
        // Rows come ordered by DATA_ABATE, so a day's openings are adjacent and comparing with the
        // last entry is enough. Without that order a day could appear twice.
        if (days.empty() || days.back().day != d)
            days.push_back(SlaughterDay{d});
        SlaughterDay& current = days.back();
        ++current.openings;
        // An end equal to now counts as collected; a null or later one leaves collected below
        // openings, so complete() stays false.
        if (!end.isNull() && end.asDateTime() <= now)
            ++current.collected;
        const auto it = readings.find(opening.asFloat());
        if (it != readings.end())
            current.readings += it->second;
    }
    // Done after the loop because a day's first opening may have no readings while a later one
    // does: 0 and then 12 keeps the day.
    std::erase_if(days, [](const SlaughterDay& d) { return d.readings == 0; });
    return days;
}

} // namespace batch
