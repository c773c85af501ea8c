// Generating demo plants: the big day (over 10,000 half carcasses in 14 chambers) must take
// a few seconds at most, so the host's --demo starts quickly.

#include "plantdb/PlantDatabase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void createDemo(benchmark::State& state, const plantdb::DemoOptions& demo) {
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        plantdb::CreateOptions o;
        o.userName = QStringLiteral("BENCH");
        o.userPassword = plantdb::generatePassword();
        o.rolePassword = plantdb::generatePassword();
        o.kdfIterations = 1000; // the digests are not what is measured
        o.demo = demo;
        plantdb::createPlantDatabase(dir.filePath(QStringLiteral("plant%1.db").arg(++n)), o);
    }
    state.counters["days"] = demo.days;
    state.counters["head_per_day"] = demo.animalsPerDay;
    state.counters["chambers"] = demo.chambers;
}

void BM_BigDay(benchmark::State& state) {
    createDemo(state, plantdb::DemoOptions::bigDay());
}
void BM_DefaultDemo(benchmark::State& state) {
    createDemo(state, plantdb::DemoOptions{});
}

} // namespace

BENCHMARK(BM_BigDay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DefaultDemo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
