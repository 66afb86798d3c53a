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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A minimal blocking HTTP/1.1 client on one kept-alive connection, so the
// client's own cost stays small next to what is measured.
class HttpClient {
public:
    explicit HttpClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot connect to the backend");
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~HttpClient() { ::close(fd_); }

    // Returns the status; the body lands in body.
    int send(const QByteArray& method, const QByteArray& target, const QByteArray& headers,
             const QByteArray& payload, QByteArray& body) {
        const QByteArray request =
            method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
            "Content-Length: " + QByteArray::number(payload.size()) + "\r\n\r\n" + payload;
        if (::send(fd_, request.constData(), size_t(request.size()), 0) != request.size())
            throw std::runtime_error("send failed");
        buffer_.clear();
        qsizetype headerEnd = -1;
        qsizetype length = -1;
        char chunk[65536];
        while (headerEnd < 0 || buffer_.size() < headerEnd + 4 + length) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                throw std::runtime_error("connection closed");
            buffer_.append(chunk, n);
            if (headerEnd < 0 && (headerEnd = buffer_.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = buffer_.left(headerEnd).toLower();
                const qsizetype at = head.indexOf("content-length:");
                length = at < 0 ? 0
                                : head.mid(at + 15, head.indexOf('\r', at) - at - 15)
                                      .trimmed()
                                      .toLongLong();
            }
        }
        body = buffer_.mid(headerEnd + 4, length);
        return buffer_.mid(9, 3).toInt();
    }

private:
    int fd_ = -1;
    QByteArray buffer_;
};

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

    HttpClient http(fixture->port);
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
    HttpClient http(fixture->port);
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
