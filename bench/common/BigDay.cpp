#include "bench/common/BigDay.h"

#include "plantdb/PlantDatabase.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace bench {

BigDay makeBigDay(const QString& folder, int halves, int chambers) {
    auto options = plantdb::DemoOptions::bigDay();
    options.animalsPerDay = halves / 2;
    options.chambers = chambers;
    options.lastDay = QDate::currentDate();
    QElapsedTimer timer;
    timer.start();
    const auto demo =
        plantdb::createDemoDatabase(folder + QStringLiteral("/big.db"), options, true);
    std::printf("demo plant: %d animals on %s in %d chambers, made in %.1f s\n\n",
                options.animalsPerDay, qPrintable(options.lastDay.toString(Qt::ISODate)),
                options.chambers, timer.nsecsElapsed() / 1e9);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("R10_BENCH_USER_PASSWORD"), demo.userPassword);
    env.insert(QStringLiteral("R10_ROLE_NAME"), demo.roleName);
    env.insert(QStringLiteral("R10_ROLE_PASSWORD"), demo.rolePassword);
    return {demo.uri, env};
}

} // namespace bench
