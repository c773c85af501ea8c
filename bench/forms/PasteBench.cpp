// A long clipboard text pasted into the numeric edit: only what fits the box goes in, and
// finding that must not cost more per character as the paste grows.

#include "forms/TNumEdit.h"
#include "platform/ui/Application.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

void BM_Paste(benchmark::State& state) {
    ui::application();
    forms::TNumEdit edit;
    edit.setFixedWidth(160);
    edit.SetDecimals(0);
    edit.show();
    edit.setFocus();
    const QString pasted = QStringLiteral("1234567890").repeated(state.range(0) / 10);
    QGuiApplication::clipboard()->setText(pasted);
    for (auto _ : state) {
        edit.clear();
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        benchmark::DoNotOptimize(edit.text());
    }
    state.SetItemsProcessed(state.iterations() * pasted.size());
    state.counters["kept"] = edit.text().size();
}

} // namespace

BENCHMARK(BM_Paste)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(
    benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
