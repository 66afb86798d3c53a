// Decoding a list of assets, as the assets screen receives it, against two
// baselines over the very same bytes: Qt's JSON parse (a document, no
// records) and the program's own scanner walking every row without building
// a record. Rows per second are reported as items/s.
#include "models/Asset.h"
#include "models/JsonScanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <map>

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

// One reply per size, made once: every side reads the same bytes.
const QByteArray& replyOf(int rows) {
    static std::map<int, QByteArray> replies;
    auto found = replies.find(rows);
    if (found == replies.end())
        found = replies.emplace(rows, assetRows(rows)).first;
    return found->second;
}

void QtParse(benchmark::State& state) {
    const QByteArray& body = replyOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(doc);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size());
}

// The scan the decoder itself starts with: every row found and checked, its
// members located, but no text converted and no record built.
void BareScan(benchmark::State& state) {
    const QByteArray& body = replyOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        json::RowStream rows(body);
        json::ScannedObject row;
        qsizetype members = 0;
        while (rows.next(row))
            members += qsizetype(row.members.size());
        benchmark::DoNotOptimize(members);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size());
}

void DecodeRecords(benchmark::State& state) {
    const QByteArray& body = replyOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QList<Asset> rows = json::decodeList<Asset>(body);
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

// Each size runs its baselines and its decode back to back, with the
// allocator as the program has it.
void registerAll() {
    for (int rows : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("QtParse", QtParse)->Arg(rows)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BareScan", BareScan)->Arg(rows)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DecodeRecords", DecodeRecords)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond);
    }
}

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
