// Throughput of an authenticated read of 100 rows through the local backend,
// beside the same database work done straight through libpq: the statement the
// server builds for that request, sent with the caller's settings in one
// pipelined, prepared round trip, and its rows rendered to the same JSON. The
// ratio is then the server's own cost: HTTP, the token check, routing and
// query building.
//
// The benchmark starts its own backend (fresh data folder, free port) pinned
// with everything it spawns to one CPU, so server, database and client share
// one core. Run: build/bench/local-backend/tw_local_backend_bench

#include "Caller.h"
#include "Catalog.h"
#include "Http.h"
#include "Jwt.h"
#include "Pg.h"
#include "RestQuery.h"
#include "RowJson.h"
#include "support/BlockingHttpClient.h"
#include "support/TestBackend.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <sched.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kRows = 100;

struct Fixture {
    QTemporaryDir dir;
    int port = 0;
    QByteArray anonKey;
    QByteArray token;
    QString userId;
    QString org;
    QByteArray conninfo;
};

Fixture* fixture = nullptr;

QByteArray authHeaders(const QByteArray& bearer) {
    return "apikey: " + fixture->anonKey + "\r\nAuthorization: Bearer " + bearer +
           "\r\nContent-Type: application/json\r\n";
}

void startBackend() {
    fixture = new Fixture;
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &set))
        ++cpu;
    // Pin this process first; the backend it starts inherits the one core.
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);

    const QString envFile = fixture->dir.filePath("backend.env");
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(QStringLiteral(TW_SOURCE_DIR "/scripts/local-backend"),
                {"start", "--fresh", "--dir", fixture->dir.filePath("backend"), "--port", "auto",
                 "--server", QStringLiteral(TW_SERVER_BINARY), "--env-file", envFile});
    if (!start.waitForFinished(120000) || start.exitCode() != 0)
        throw std::runtime_error("the local backend did not start");
    qputenv("TW_TEST_BACKEND_ENV", envFile.toLocal8Bit());
    const tw::test::BackendEnv& env = tw::test::backendEnv();
    fixture->port = QUrl(env.url).port();
    fixture->anonKey = env.anonKey;
    fixture->conninfo = env.pgConninfo();

    BlockingHttpClient http(fixture->port);
    QByteArray body;
    const QByteArray email =
        "bench-" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@example.com";
    if (http.send("POST", "/auth/v1/signup", authHeaders(fixture->anonKey),
                  R"({"email":")" + email + R"(","password":"bench-password"})", body) != 200)
        throw std::runtime_error("sign-up failed: " + body.toStdString());
    const QJsonObject session = QJsonDocument::fromJson(body).object();
    fixture->token = session.value("access_token").toString().toUtf8();
    fixture->userId = session.value("user").toObject().value("id").toString();
    if (http.send("POST", "/rest/v1/rpc/create_first_organization", authHeaders(fixture->token),
                  R"({"org_name":"Bench"})", body) != 200)
        throw std::runtime_error("workspace failed: " + body.toStdString());
    fixture->org = QJsonDocument::fromJson(body).object().value("id").toString().toUpper();
    QJsonArray sites;
    for (int i = 0; i < kRows; ++i)
        sites.append(QJsonObject{{"organization_id", fixture->org},
                                 {"name", QStringLiteral("Site %1").arg(i)},
                                 {"address", QStringLiteral("%1 Main Street").arg(i)}});
    if (http.send("POST", "/rest/v1/sites", authHeaders(fixture->token),
                  QJsonDocument(sites).toJson(QJsonDocument::Compact), body) != 201)
        throw std::runtime_error("seeding failed: " + body.toStdString());
}

void stopBackend() {
    if (!fixture)
        return;
    QProcess::execute(QStringLiteral(TW_SOURCE_DIR "/scripts/local-backend"),
                      {"stop", "--dir", fixture->dir.filePath("backend")});
    delete fixture;
    fixture = nullptr;
}

void BM_ServerRead(benchmark::State& state) {
    BlockingHttpClient http(fixture->port);
    const QByteArray target = "/rest/v1/sites?select=%2A&organization_id=eq." +
                              fixture->org.toUtf8() + "&order=name.asc.nullslast&limit=100";
    const QByteArray headers = authHeaders(fixture->token) + "Accept: application/json\r\n";
    QByteArray body;
    for (auto _ : state) {
        if (http.send("GET", target, headers, {}, body) != 200)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(body.data());
    }
    if (QJsonDocument::fromJson(body).array().size() != kRows)
        state.SkipWithError("wrong number of rows");
    state.SetItemsProcessed(state.iterations());
}

QByteArray tokenClaims() {
    return QByteArray::fromBase64(fixture->token.split('.').value(1),
                                  QByteArray::Base64UrlEncoding);
}

// The same read straight through libpq: the statement the server makes of the
// request above, run as the same caller (role, the access token's claims as
// signed, user id) in one pipelined batch of prepared statements, and the
// rows rendered to JSON by the server's own renderer.
void BM_DirectRead(benchmark::State& state) {
    lb::PgConnection db(fixture->conninfo);
    db.connect();
    lb::Catalog catalog(db);
    const lb::TableInfo* sites = catalog.table(QStringLiteral("sites"));
    lb::HttpRequest request;
    request.method = "GET";
    request.query = lb::HttpRequest::parseQuery("select=%2A&organization_id=eq." +
                                                fixture->org.toUtf8() +
                                                "&order=name.asc.nullslast&limit=100");
    lb::RestQuery q;
    if (!sites || lb::parseRestQuery(request, *sites, "_t", true, q)) {
        state.SkipWithError("the request does not build");
        return;
    }
    const QByteArray sql = "with _w as (select _t.* from public." +
                           lb::PgConnection::quoteIdent(sites->name) + " as _t" + q.where +
                           q.orderBy + q.limit + ") select " + q.selectList + " from _w";
    lb::Caller caller;
    caller.role = "authenticated";
    caller.claimsJson = tokenClaims();
    caller.userId = fixture->userId;
    QByteArray body;
    for (auto _ : state) {
        const lb::PgResult rows = lb::runAsCaller(db, caller, sql, q.params).at(1);
        body = lb::rowsToJson(rows);
        benchmark::DoNotOptimize(body.data());
    }
    if (QJsonDocument::fromJson(body).array().size() != kRows)
        state.SkipWithError("wrong number of rows");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ServerRead)->UseRealTime();
BENCHMARK(BM_DirectRead)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        startBackend();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        stopBackend();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopBackend();
    return 0;
}
