// Cost of AssetsService::list (request, transfer, decoding into records) for
// 10,000 and 100,000 assets, beside curl fetching the same reply from the same
// address with the same headers. curl's figure includes starting the process
// (a few milliseconds), which makes the ratio slightly kinder to the service.
//
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// so that neither side always runs first or last.

#include "BackendFixture.h"
#include "support/LocalBackendRun.h"

#include "backend/DatabaseClient.h"
#include "services/AssetsService.h"

#include "RunTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include <malloc.h>

#include <sys/resource.h>

using namespace services_test;

namespace {

struct Fixture {
    Owner owner;
    QByteArray url;
    QList<QByteArray> headers;
};

std::map<int, Fixture>& fixtures() {
    static std::map<int, Fixture> all;
    return all;
}

Fixture& fixtureFor(int count) {
    auto found = fixtures().find(count);
    if (found != fixtures().end())
        return found->second;
    Fixture f;
    f.owner = newOwner(QStringLiteral("bench"));
    const QString org = idText(f.owner.orgId());
    const QString site =
        sql("insert into public.sites (organization_id, name) values ($1, 'Bench') returning id",
            {org})
            .first();
    // Realistic rows: every text column filled, creation times spread out.
    sql("insert into public.assets (organization_id, site_id, type, model, serial, ip, location, "
        "status, notes, created_at) "
        "select $1, $2, 'Camera', 'P3245-LVE ' || i, 'SN' || lpad(i::text, 8, '0'), "
        "'10.' || (i / 65536) || '.' || (i / 256 % 256) || '.' || (i % 256), 'Building ' || (i % "
        "40) || ' / Floor ' || (i % 7), 'installed', 'Mounted at 12 ft, cable C-' || i, "
        "now() - i * interval '1 second' from generate_series(1, $3::int) i",
        {org, site, QString::number(count)});
    // Freshly written rows make the first reads set PostgreSQL's hint bits
    // (writes), which would be charged to whichever benchmark runs first.
    sql("vacuum analyze public.assets", {});

    const QString token = f.owner.user->account.accessToken;
    f.url = (tw::test::TestBackend::url() +
             QStringLiteral("/rest/v1/assets?select=%2A&organization_id=eq.") + org.toUpper() +
             QStringLiteral("&order=created_at.desc.nullslast"))
                .toUtf8();
    f.headers = {"Apikey: " + tw::test::TestBackend::anonKey().toUtf8(),
                 "Authorization: Bearer " + token.toUtf8(), "Accept: application/json",
                 "Content-Type: application/json"};
    return fixtures().emplace(count, std::move(f)).first->second;
}

// Bytes the heap has handed out and not had back, small blocks and mapped
// ones alike.
double heapInUseBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

void BM_AssetsServiceList(benchmark::State& state) {
    const int count = int(state.range(0));
    Fixture& f = fixtureFor(count);
    AssetsService assets(f.owner.client());
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    double heldBytes = 0;
    for (auto _ : state) {
        const double heapBefore = heapInUseBytes();
        const QList<Asset> rows = run(assets.list(f.owner.orgId()), 120000);
        // What the screen holds while it shows the list: the records, measured
        // as the heap's growth across the call with them still alive.
        heldBytes += heapInUseBytes() - heapBefore;
        if (rows.size() != count)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // Fresh pages the call touched (thousands): a fault costs microseconds,
    // far more inside a virtual machine.
    state.counters["faults_k"] =
        double(after.ru_minflt - before.ru_minflt) / 1000.0 / double(state.iterations());
    state.counters["held_MB"] = heldBytes / 1e6 / double(state.iterations());
}

// The same read through the client's request layer without decoding, to tell
// the transfer's share of the list call from the decoding's.
void BM_ClientRequestOnly(benchmark::State& state) {
    const int count = int(state.range(0));
    Fixture& f = fixtureFor(count);
    DatabaseClient& database = f.owner.client().database();
    const QList<Filter> filters{Filter::eq(QStringLiteral("organization_id"), f.owner.orgId())};
    const Order newestFirst{QStringLiteral("created_at"), false};
    for (auto _ : state) {
        const QByteArray body =
            run(database.select(QStringLiteral("assets"), filters, newestFirst), 120000);
        benchmark::DoNotOptimize(body.data());
    }
}

void BM_CurlSameRequest(benchmark::State& state) {
    Fixture& f = fixtureFor(int(state.range(0)));
    QStringList args{QStringLiteral("-sS"), QStringLiteral("--fail"), QStringLiteral("-o"),
                     QStringLiteral("/dev/null")};
    for (const QByteArray& h : f.headers)
        args << QStringLiteral("-H") << QString::fromUtf8(h);
    args << QString::fromUtf8(f.url);
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), args);
        if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
}

BENCHMARK(BM_AssetsServiceList)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ClientRequestOnly)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CurlSameRequest)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runBenchmarksAgainstLocalBackend(argc, argv, [] { fixtures().clear(); });
}
