// How long a sign-in waits while other clients read a table of 100,000 rows
// in full, over and over: with no readers, and beside 16 of them. The figure
// that matters is the sign-in's latency (real time per iteration, and
// max_ms); `full_reads` counts the reads finished meanwhile.
//
// The benchmark starts its own backend (fresh data folder, free port).
// Run: build/bench/local-backend/tw_local_backend_latency_bench

#include "Pg.h"
#include "support/BlockingHttpClient.h"
#include "support/LocalBackendRun.h"
#include "support/TestBackend.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The number of sites put into the workspace by one SQL statement in setup().
constexpr int kRows = 100000;

// port and anonKey come from the backend's environment; email and token belong to the one account,
// org is its workspace id as text.
struct Setup {
    int port = 0;
    QByteArray anonKey;
    QByteArray email;
    QByteArray token;
    QByteArray org;
};

QByteArray headers(const Setup& s, const QByteArray& bearer) {
    return "apikey: " + s.anonKey + "\r\nAuthorization: Bearer " + bearer +
           "\r\nContent-Type: application/json\r\n";
}

// One account with one workspace of kRows sites, made once.
const Setup& setup() {
    // Built on the first call, before the timed loop, so seeding never counts as sign-in time.
    static const Setup made = [] {
        Setup s;
        const tw::test::BackendEnv& env = tw::test::backendEnv();
        s.port = QUrl(env.url).port();
        s.anonKey = env.anonKey;
        s.email = "bench-" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@example.com";
        BlockingHttpClient http(s.port);
        QByteArray body;
        if (http.send("POST", "/auth/v1/signup", headers(s, s.anonKey),
                      R"({"email":")" + s.email + R"(","password":"bench-password"})", body) != 200)
            throw std::runtime_error("sign-up failed: " + body.toStdString());
        s.token = QJsonDocument::fromJson(body).object().value("access_token").toString().toUtf8();
        if (http.send("POST", "/rest/v1/rpc/create_first_organization", headers(s, s.token),
                      R"({"org_name":"Bench"})", body) != 200)
            throw std::runtime_error("workspace failed: " + body.toStdString());
        s.org = QJsonDocument::fromJson(body).object().value("id").toString().toUtf8();
        // Inserts straight through the database: one statement makes every row, named "Site 1" to
        // "Site 100000", with the workspace id cast from text to uuid.
        lb::PgConnection db(env.pgConninfo());
        db.connect();
        db.exec("insert into public.sites (organization_id, name, address) "
                "select $1::uuid, 'Site ' || n, n || ' Main Street' "
                "from generate_series(1, " +
                    QByteArray::number(kRows) + ") as n",
                {lb::PgParam::text(QString::fromUtf8(s.org))});
        return s;
    }();
    return made;
}

void BM_SignInBesideFullReads(benchmark::State& state) {
    const Setup& s = setup();
    const QByteArray readTarget = "/rest/v1/sites?select=%2A&organization_id=eq." + s.org;
    // Shared with the reader threads, hence atomic.
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < state.range(0); ++i)
        readers.emplace_back([&] {
            try {
                BlockingHttpClient http(s.port);
                QByteArray body;
                // stop is checked only between reads, so a read under way completes before its
                // thread ends; the joins below wait for it.
                while (!stop && http.send("GET", readTarget, headers(s, s.token), {}, body) == 200)
                    ++reads;
            } catch (const std::exception&) {
            }
        });
    // Every reader's first read is under way.
    std::this_thread::sleep_for(std::chrono::seconds(state.range(0) > 0 ? 2 : 0));

    const QByteArray credentials = R"({"email":")" + s.email + R"(","password":"bench-password"})";
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new client per sign-in, so connection setup counts in its time.
        BlockingHttpClient http(s.port);
        QByteArray body;
        const int status = http.send("POST", "/auth/v1/token?grant_type=password",
                                     headers(s, s.anonKey), credentials, body);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // With UseManualTime, only the sign-in request is reported, not the rest of the loop.
        state.SetIterationTime(took.count());
        longest = std::max(longest, took.count());
        if (status != 200)
            state.SkipWithError("sign-in failed");
    }
    stop = true;
    for (std::thread& t : readers)
        t.join();
    // The slowest of the 8 sign-ins; full_reads counts every read finished from the readers' start
    // until stop, including the two-second warm-up.
    state.counters["max_ms"] = longest * 1000;
    state.counters["full_reads"] = reads.load();
}

// Arg 0 is the baseline: no readers, and no waiting before the first sign-in.
BENCHMARK(BM_SignInBesideFullReads)
    ->Arg(0)
    ->Arg(16)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksAgainstLocalBackend(argc, argv);
}
