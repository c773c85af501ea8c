// bench_dialect_translate [--dump] [benchmark flags]
// --dump prints each report statement's SQLite translation and exits.

#include "tests/plantdb/dialect/ReportStatements.h"
#include "tests/plantdb/dialect/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

using namespace plantdb::dialect;

const std::pair<const char*, const QString*> statements[] = {
    {"linhaProducao", &test::report::linhaProducao},
    {"relatorio", &test::report::relatorio},
    {"relatorioItem", &test::report::relatorioItem},
    {"total", &test::report::total},
    {"lotes", &test::report::lotes},
    {"anomalias", &test::report::anomalias},
    {"legenda", &test::report::legenda},
    {"legendaAnomalias", &test::report::legendaAnomalias},
};

void uncached(benchmark::State& state, const QString* sql) {
    test::TestDatabase db;
    const QString& text = *sql;
    for (auto _ : state) {
        Translator fresh(db.catalog());
        benchmark::DoNotOptimize(fresh.translate(text).sql.size());
    }
}

void cached(benchmark::State& state, const QString* sql) {
    test::TestDatabase db;
    const QString& text = *sql;
    db.translator().translate(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(db.translator().translate(text).sql.size());
}

} // namespace

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--dump") == 0) {
            test::TestDatabase db;
            for (const auto& [name, sql] : statements)
                std::printf("-- %s\n%s\n\n", name,
                            db.translator().translate(*sql).sql.toUtf8().constData());
            return 0;
        }
    }
    for (const auto& [name, sql] : statements) {
        benchmark::RegisterBenchmark((std::string("uncached/") + name).c_str(), uncached, sql);
        benchmark::RegisterBenchmark((std::string("cached/") + name).c_str(), cached, sql);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
