// Decoding a list of assets, as the assets screen receives it, against a bare
// JSON parse of the same bytes. Rows per second are reported as items/s.
#include "models/Asset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// A PostgREST reply: an array of objects with every asset column, timestamps
// in the database's own form.
QByteArray assetRows(int count) {
    QByteArray out;
    out.reserve(count * 520);
    out += '[';
    const QByteArray org = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const QByteArray site = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    static const char* statuses[] = {"pending", "installed", "issue"};
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += R"({"id":")" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) +
               R"(","organization_id":")" + org + R"(","site_id":")" + site +
               R"(","type":"Camera","model":"P3245-LVE","serial":"ACCC8E)" +
               QByteArray::number(100000 + i) + R"(","ip":"10.20.)" + QByteArray::number(i % 250) +
               '.' + QByteArray::number(i % 200 + 1) + R"(","location":"North wall, level )" +
               QByteArray::number(i % 12) + R"(","status":")" + statuses[i % 3] + R"(",)";
        // Some rows carry null in optional columns, as real data does.
        out += i % 4 == 0 ? QByteArray(R"("notes":null,)")
                          : QByteArray(R"("notes":"Mounted on bracket, PoE from IDF-2",)");
        out +=
            R"("created_at":"2024-05-01T12:30:45.123456+00:00","updated_at":"2024-05-02T08:01:02.654321+00:00"})";
    }
    out += ']';
    return out;
}

void BareParse(benchmark::State& state) {
    const QByteArray body = assetRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(doc);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size());
}

void DecodeRecords(benchmark::State& state) {
    const QByteArray body = assetRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QList<Asset> rows = json::decodeList<Asset>(body);
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

// Each size runs its bare parse and its decode back to back, so both see the
// same heap state.
void registerAll() {
    for (int rows : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("BareParse", BareParse)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DecodeRecords", DecodeRecords)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond);
    }
}

int main(int argc, char** argv) {
    // Replies of 100,000 rows need tens of megabytes; without this glibc maps
    // and unmaps them per iteration and the page faults swamp what is measured.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
