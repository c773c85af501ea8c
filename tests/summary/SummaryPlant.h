#pragma once

// A plant small enough to work its summary out by hand. Line 1 (active) slaughters on
// 01/12/2026 and 02/12/2026, nothing on 03/12/2026, and once more on 04/12/2026; chamber 10
// ("1 - RESFRIAMENTO 01") holds every counted reading, chamber 11 has an opening but no
// readings, chamber 12 is retired and line 2 is inactive (their readings never count).
//
//  day    opening (maturation)  half  pH    item result  record result  own destination
//  01/12  1 (no)                100A  5.60  EX           EX             1 HLT
//                               100B  5.70  EX           EX             1 HLT
//                               101A  5.90  MI           MI             2 CHN
//                               101B  6.10  (none)       MI             2 CHN
//  02/12  2 (yes)               102A  5.95  EX           EX             1 HLT
//                               102B  6.15  MI           EX             1 HLT
//                               103A  6.25  MI           MI             2 CHN
//  04/12  4 (no)                105A  5.55  EX           EX             1 HLT
//
// Legend ranges: HLT 5,50 to 5,80 (matured 5,50 to 6,00); CHN up to 6,00 (matured up to
// 6,20); UE has limits but no half carcass; MI has no limits; LG no traceability class.

#include "plantdb/PlantDatabase.h"

#include <QDate>

namespace summarytest {

inline const QDate kDay1(2026, 12, 1);
inline const QDate kDay2(2026, 12, 2);
inline const QDate kEmptyDay(2026, 12, 3);
inline const QDate kDay4(2026, 12, 4);
constexpr int kLine = 1;
constexpr int kHlt = 1;
constexpr int kChn = 2;

void addSummaryPlant(plantdb::PlantDatabase& db);

} // namespace summarytest
