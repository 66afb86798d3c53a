// The server's memory while it sends replies far larger than their requests,
// and how long other clients wait meanwhile:
// - a 4 MB row read with its column named 50 times (one client), 100 times
//   (three at once) and 250 times (eight at once);
// - 40 clients that ask for a 25 MiB object and never read it;
// - 16 clients reading 100,000 rows each.
// Each case prints the server's resident memory before, its peak during and
// what it settles to two seconds after, and the case with other clients the
// time a sign-in and a one-row read took beside it.
//
// Starts its own backend. Run on a Release build:
//   build-release/bench/local-backend/tw_local_backend_large_reply_bench
// TW_BENCH_SERVER=<binary> runs the same cases against another server build.

#include "support/LocalBackendRun.h"
#include "support/ProcessMemory.h"
#include "support/TestBackend.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using tw::test::Headers;
using tw::test::HttpReply;
using tw::test::TestAccount;
using tw::test::TestBackend;

// Length of the seeded site's address in characters, all 'a', so it is also 4,000,000 bytes of
// UTF-8; the repeated-column reads select only this row.
constexpr int kAddressBytes = 4'000'000;
// 25 × 1024 × 1024 = 26,214,400 bytes: the uploaded object that the unread downloads ask for.
constexpr qint64 kObjectBytes = 25 * 1024 * 1024;

// Filled once by seeded(): owner signs the authenticated requests, org filters the reads and
// prefixes the storage path, download is a request target on the server.
struct Seeded {
    TestAccount owner;
    QString org;
    QByteArray download; // a signed target of a 25 MiB object
};

// Carries the account's bearer token as the only extra header of the seeding and timing requests
// sent through TestBackend.
Headers as(const TestAccount& account) {
    return {{"Authorization", TestBackend::bearer(account.accessToken)}};
}

// The static is built by the lambda on the first call only; if the lambda throws, the static stays
// unbuilt and the next call runs the whole seeding again.
const Seeded& seeded() {
    static const Seeded s = [] {
        Seeded d;
        d.owner = TestBackend::signUp("bench");
        // Upper-cased once here, so every filter and the storage path below use the same form of
        // the id.
        d.org = TestBackend::createWorkspace(d.owner.accessToken, "Bench").toUpper();
        const QJsonObject big{{"organization_id", d.org},
                              {"name", "Big"},
                              {"address", QString(kAddressBytes, QChar('a'))}};
        // Any status but 201 stops the run: every case depends on this row.
        if (TestBackend::request("POST", "/rest/v1/sites",
                                 QJsonDocument(big).toJson(QJsonDocument::Compact), as(d.owner))
                .status != 201)
            throw std::runtime_error("seeding the big row failed");
        // The object path is ORG/asset/UUID/UUID-big.jpg, all upper case.
        const QString path =
            d.org + "/asset/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + '/' +
            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + "-big.jpg";
        QByteArray photo(kObjectBytes, '\0');
        // Fills the object with varying bytes rather than zeros; for i = 1 the byte is the low 8
        // bits of 7919 >> 5 = 247.
        for (qsizetype i = 0; i < photo.size(); ++i)
            photo[i] = char((i * 7919) >> 5);
        Headers upload = as(d.owner);
        // The boundary named here is the same "bench" that multipartUpload is given for the body.
        upload.append(qMakePair(QByteArray("Content-Type"),
                                QByteArray("multipart/form-data; boundary=bench")));
        if (TestBackend::request("POST", "/storage/v1/object/photos/" + path,
                                 TestBackend::multipartUpload("bench", photo, "image/jpeg"), upload)
                .status != 200)
            throw std::runtime_error("uploading the object failed");
        // Asks for a signed link valid for 3600 seconds, long enough for every case.
        const HttpReply sign = TestBackend::request(
            "POST", "/storage/v1/object/sign/photos/" + path, R"({"expiresIn":3600})", as(d.owner));
        // Prefixed with "/storage/v1" so it is a path on the server; the download request sends it
        // with no sign-in headers.
        d.download = "/storage/v1" + sign.object().value("signedURL").toString().toUtf8();
        return d;
    }();
    return s;
}

// Adds 20 batches of 5,000, i.e. 100,000 sites, to the workspace that already holds the Big row.
// done is set only after every batch is accepted, so later calls within the run seed nothing.
void seedManyRows() {
    static bool done = false;
    if (done)
        return;
    for (int batch = 0; batch < 20; ++batch) {
        QJsonArray rows;
        for (int i = 0; i < 5000; ++i)
            rows.append(QJsonObject{{"organization_id", seeded().org},
                                    {"name", QStringLiteral("Site %1").arg(batch * 5000 + i)},
                                    {"address", QStringLiteral("%1 Main Street").arg(i)}});
        if (TestBackend::request("POST", "/rest/v1/sites",
                                 QJsonDocument(rows).toJson(QJsonDocument::Compact),
                                 as(seeded().owner))
                .status != 201)
            throw std::runtime_error("seeding rows failed");
    }
    done = true;
}

// The server process of the backend this program started.
class ServerMemory {
public:
    // Keeps the pid as text from the backend's server.pid file, for the /proc paths below.
    ServerMemory() {
        QFile f(TestBackend::env().dir + "/server.pid");
        if (f.open(QIODevice::ReadOnly))
            pid_ = f.readAll().trimmed();
    }
    // Both figures come from /proc/<pid>/status: VmRSS is the resident size now, VmHWM the highest
    // it has reached since start or the last resetPeak.
    double residentMB() const { return field("VmRSS:"); }
    double peakMB() const { return field("VmHWM:"); }
    // Starts the peak afresh from the present.
    void resetPeak() const {
        // On Linux, writing 5 to clear_refs sets VmHWM back to the present resident size; if the
        // file cannot be opened, the peak covers the whole life of the process.
        QFile f("/proc/" + pid_ + "/clear_refs");
        if (f.open(QIODevice::WriteOnly))
            f.write("5");
    }

private:
    double field(const QByteArray& name) const {
        return tw::test::processStatusMB(QString::fromUtf8(pid_), name);
    }
    QByteArray pid_;
};

// A blocking TCP socket to the loopback port taken from the backend's URL; the caller owns the
// descriptor and closes it.
int connectToBackend() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(QUrl(TestBackend::url()).port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot connect to the backend");
    return fd;
}

// Connection: close makes the server end the connection after its reply, which is how readWhole
// knows the reply is complete.
QByteArray getRequest(const QByteArray& target, bool signedIn) {
    QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (signedIn)
        head += "apikey: " + TestBackend::env().anonKey + "\r\nAuthorization: Bearer " +
                seeded().owner.accessToken.toUtf8() + "\r\n";
    return head + "\r\n";
}

// Sends a request and reads its reply to the end, keeping none of it.
qint64 readWhole(const QByteArray& request) {
    // MSG_NOSIGNAL on the send below turns a connection the server has closed into an error return
    // rather than a SIGPIPE that would end the benchmark.
    const int fd = connectToBackend();
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    // One 1 MiB buffer, overwritten by each recv, so the client's own memory stays flat however
    // large the reply is.
    std::vector<char> piece(1 << 20);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, piece.data(), piece.size(), 0);
        // 0 means the server closed the connection, and a negative value is an error; either one
        // ends the count.
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    // The byte count includes the status line and headers.
    return total;
}

// repeated("address", 3) gives "address,address,address".
QByteArray repeated(const QByteArray& column, int times) {
    QByteArrayList list;
    for (int i = 0; i < times; ++i)
        list.append(column);
    return list.join(',');
}

// Samples what the server holds while work runs on `clients` threads, then
// two seconds after.
template <class Work> void measure(benchmark::State& state, int clients, const Work& work) {
    // Read afresh on each call, so a restarted server is found by its new pid.
    const ServerMemory server;
    const double before = server.residentMB();
    server.resetPeak();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&work, i] { work(i); });
    for (std::thread& t : threads)
        t.join();
    // Read after every thread has joined; the two-second pause then shows how much memory the
    // server gives back.
    const double peak = server.peakMB();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    state.counters["rss_before_MB"] = before;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_settled_MB"] = server.residentMB();
}

void BM_RepeatedColumnRead(benchmark::State& state) {
    const int clients = int(state.range(0));
    const int repeats = int(state.range(1));
    // The name=eq.Big filter selects only the 4 MB row; one request is built and sent by every
    // client.
    const QByteArray request =
        getRequest("/rest/v1/sites?select=" + repeated("address", repeats) +
                       "&organization_id=eq." + seeded().org.toUtf8() + "&name=eq.Big",
                   true);
    // Atomic because all client threads add to it.
    std::atomic<qint64> received{0};
    for (auto _ : state)
        measure(state, clients, [&](int) { received += readWhole(request); });
    state.counters["request_bytes"] = double(request.size());
    // Total bytes over clients in millions: 3 clients receiving 600,000,000 bytes together report
    // 200. This holds only because each case runs one iteration.
    state.counters["reply_MB_each"] = double(received.load()) / clients / 1e6;
}

// Clients that ask and never read: held open until the others have been
// timed.
void BM_UnreadDownloads(benchmark::State& state) {
    const int clients = int(state.range(0));
    const QByteArray request = getRequest(seeded().download, false);
    for (auto _ : state) {
        const ServerMemory server;
        const double before = server.residentMB();
        server.resetPeak();
        std::vector<int> held;
        // Each client sends its request and never calls recv, so the server can send only until
        // the socket buffers fill and the rest of each reply stays pending.
        for (int i = 0; i < clients; ++i) {
            held.push_back(connectToBackend());
            ::send(held.back(), request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        }
        // Gives the server time to start on all 40 replies before the other client is timed.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        QElapsedTimer timer;
        timer.start();
        const HttpReply signIn = TestBackend::requestJson(
            "POST", "/auth/v1/token?grant_type=password",
            {{"email", seeded().owner.email}, {"password", seeded().owner.password}});
        // restart returns the elapsed time and starts again, so the one-row read below is timed on
        // its own.
        state.counters["sign_in_ms"] = double(timer.restart());
        const HttpReply oneRow =
            TestBackend::request("GET", "/rest/v1/organizations?select=%2A&id=eq." + seeded().org,
                                 {}, as(seeded().owner));
        state.counters["one_row_read_ms"] = double(timer.elapsed());
        // The counters are still filled in below when the step is marked as failed.
        if (signIn.status != 200 || oneRow.status != 200)
            state.SkipWithError("the other client was not answered");
        state.counters["rss_before_MB"] = before;
        state.counters["rss_peak_MB"] = server.peakMB();
        // Closing the sockets ends the 40 pending downloads; the settled figure is read two
        // seconds later.
        for (int fd : held)
            ::close(fd);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["rss_settled_MB"] = server.residentMB();
    }
}

void BM_FullReadsOf100kRows(benchmark::State& state) {
    // Done before the timer loop, so seeding is never part of the measured time.
    seedManyRows();
    const int clients = int(state.range(0));
    // %2A is '*'. The workspace holds 100,001 sites, so the limit of 100,000 leaves one out.
    const QByteArray request = getRequest("/rest/v1/sites?select=%2A&organization_id=eq." +
                                              seeded().org.toUtf8() + "&limit=100000",
                                          true);
    const QByteArray credentials = QJsonDocument(QJsonObject{{"email", seeded().owner.email},
                                                             {"password", seeded().owner.password}})
                                       .toJson(QJsonDocument::Compact);
    // A raw HTTP request whose Content-Length is the byte length of the compact JSON body.
    const QByteArray signIn = "POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: "
                              "127.0.0.1\r\nConnection: close\r\napikey: " +
                              TestBackend::env().anonKey +
                              "\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(credentials.size()) + "\r\n\r\n" + credentials;
    for (auto _ : state) {
        std::atomic<qint64> signInMs{-1};
        // Once the reads are under way.
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            QElapsedTimer timer;
            timer.start();
            readWhole(signIn);
            signInMs = timer.elapsed();
        });
        measure(state, clients, [&](int) { readWhole(request); });
        // Joined before its time is read.
        other.join();
        state.counters["sign_in_ms"] = double(signInMs.load());
    }
}

// One iteration per case, in wall time: the work runs on other threads and in the server, which
// the main thread's CPU time would not show.
BENCHMARK(BM_RepeatedColumnRead)
    ->Args({1, 50})
    ->Args({3, 100})
    ->Args({8, 250})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnreadDownloads)->Arg(40)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReadsOf100kRows)
    ->Arg(16)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    tw::test::ensureApplication();
    return runBenchmarksAgainstLocalBackend(argc, argv);
}
