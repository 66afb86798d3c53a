// Exporting a turnover checklist of 1,000 lines as the screen does: the whole
// document built in memory, then written in one atomic step. Target: under
// one second per export. Items of varied length, some long enough to wrap.
#include "features/turnover/TurnoverPDFExporter.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QList<TurnoverItem> checklist(int count) {
    QList<TurnoverItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        TurnoverItem item;
        item.id = QUuid::createUuid();
        item.item = QStringLiteral("Verify camera %1 aimed, focused and recording to the NVR").arg(i);
        if (i % 10 == 0)
            item.item += QStringLiteral(", with the retention schedule confirmed against the "
                                        "client's written requirements and signed off on site");
        item.complete = i % 3 == 0;
        item.sortOrder = i;
        items.append(item);
    }
    return items;
}

void exportThousandItems(benchmark::State& state) {
    const QList<TurnoverItem> items = checklist(int(state.range(0)));
    Organization organization;
    organization.id = QUuid::createUuid();
    organization.name = QStringLiteral("Northwind Low Voltage");
    QTemporaryDir folder;
    for (auto _ : state) {
        const TurnoverPDFExporter::Result result = TurnoverPDFExporter::exportChecklist(
            items, organization, QStringLiteral("Harbor Point"), QDateTime::currentDateTime(),
            folder.path());
        if (!result.file)
            state.SkipWithError(result.failure.toUtf8().constData());
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(exportThousandItems)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
