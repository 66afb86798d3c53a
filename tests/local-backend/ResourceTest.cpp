// What hostile clients can make the server hold, measured on a server of the
// test's own: its resident memory and its open descriptors, printed beside
// the bounds they must stay within.

#include "Helpers.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include "Limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace lbtest;

namespace {

// Builds only the head of a multipart upload whose Content-Length is exactly the upload cap. The
// auth text is spliced in as is, so it must be empty or a whole header line ending in CRLF.
QByteArray uploadHead(quint16 port, const QByteArray& auth) {
    return "POST /storage/v1/object/photos/a/b.jpg HTTP/1.1\r\nHost: 127.0.0.1:" +
           QByteArray::number(port) + "\r\n" + auth +
           "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: " +
           QByteArray::number(tw::limits::kUploadCapBytes) + "\r\n\r\n";
}

// Serves one request so that the server's first-use allocations are behind it
// before its memory is measured.
void warmUp(const ServerProcess& server) {
    // Any status other than 0 counts as warmed up, including an error answer. ASSERT_NE inside a
    // void helper ends only the helper, so the calling test still goes on after a failed warm-up.
    const HttpReply r = rawRequest("GET", "/rest/v1/organizations?select=%2A",
                                   {{"apikey", TestBackend::anonKey().toUtf8()}}, {},
                                   server.port());
    ASSERT_NE(r.status, 0) << describe(r).toStdString();
}

} // namespace

// Runs the same flood twice, each time on a fresh server. Without a key, every upload should be
// refused with 401. With the anonymous key, the first uploads that fit the body budget are let in
// and the rest are refused with 503.
TEST(Resources, FortyAnnouncedUploadsHoldNoMemory) {
    const struct {
        const char* name;
        QByteArray auth;
        int refusedWith; // the answer to those not let in
    } cases[] = {
        {"without a key", {}, 401},
        {"with a key, past the body budget", "apikey: " + TestBackend::anonKey().toUtf8() + "\r\n",
         503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case gives both cases the same starting memory and an untouched
        // body budget.
        ServerProcess server({});
        ASSERT_NE(server.port(), 0);
        warmUp(server);
        const double before = server.residentMB();
        std::vector<std::unique_ptr<RawConnection>> clients;
        // Each of the forty connections announces a full cap-sized upload and sends its first 256
        // KiB right after the head.
        for (int i = 0; i < 40; ++i) {
            clients.push_back(std::make_unique<RawConnection>(server.port()));
            clients.back()->send(uploadHead(server.port(), c.auth) + QByteArray(256 * 1024, 'u'));
        }
        // Only replies carrying exactly the expected refusal status are counted. Connections that
        // were let in are still mid-upload and are not counted.
        int refused = 0;
        for (auto& client : clients)
            refused += client->readReply(300) == c.refusedWith ? 1 : 0;
        // Those let in go on trickling their uploads.
        for (int round = 0; round < 4; ++round)
            for (auto& client : clients)
                client->send(QByteArray(64 * 1024, 'u'));
        // Memory is read while the admitted uploads are still open, after four further 64 KiB
        // rounds per client.
        const double during = server.residentMB();
        std::printf("[ resources ] 40 announced 25 MiB uploads %s: %d refused, RSS %.1f -> %.1f MB "
                    "(+%.1f, bound +50)\n",
                    c.name, refused, before, during, during - before);
        // One address without an account is let in as many full-size uploads
        // as fit in its share of the budget.
        const int admitted =
            c.refusedWith == 401
                ? 0
                : int(std::min(tw::limits::kBodyShareBytes,
                               tw::limits::kBodyBudgetBytes - tw::limits::kBodyReserveBytes) /
                      tw::limits::kUploadCapBytes);
        // The admitted count is the smaller of the per-address share and the budget minus its
        // reserve, divided by the 25 MiB cap and truncated. For example, a 60 MiB limit gives 2
        // admitted and 38 refused. Without a key, none are admitted, so all 40 must be refused.
        EXPECT_EQ(refused, 40 - admitted);
        // The bound applies to growth over the warmed-up baseline, not to the server's total
        // memory.
        EXPECT_LT(during - before, 50.0);
        EXPECT_TRUE(server.running());
    }
}

// One connection pipelines forty GETs for a single cap-sized photo and never reads the replies.
// Meanwhile a separate client must still sign in quickly, and the server's memory must stay
// bounded.
TEST(Resources, PipelinedDownloadsNeverReadHoldOneReplyAndNoOtherClient) {
    const TestAccount owner = TestBackend::signUp("pipeline");
    const QString org = createWorkspace(owner);
    const QByteArray target =
        storeSignedPhoto(owner, org, QByteArray(tw::limits::kUploadCapBytes, 'p'));
    // An empty path means the photo could not be stored, so there is nothing to download.
    ASSERT_FALSE(target.isEmpty());

    ServerProcess server({});
    ASSERT_NE(server.port(), 0);
    warmUp(server);
    const double before = server.residentMB();
    RawConnection greedy(server.port());
    QByteArray pipelined;
    // All forty requests go out in one send, so the server has every one of them before it answers
    // the first.
    for (int i = 0; i < 40; ++i)
        pipelined += "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(greedy.send(pipelined));
    QThread::sleep(2); // the first reply is built and stuck in the socket
    const double during = server.residentMB();

    QElapsedTimer timer;
    timer.start();
    // The sign-in uses its own connection to the same server. The timer started just before it, so
    // the measured time covers the whole exchange.
    const HttpReply signIn = rawRequest(
        "POST", "/auth/v1/token?grant_type=password",
        {{"apikey", TestBackend::anonKey().toUtf8()}, {"Content-Type", "application/json"}},
        json(QJsonObject{{"email", owner.email}, {"password", owner.password}}), server.port());
    const qint64 signInMs = timer.elapsed();
    std::printf("[ resources ] 40 pipelined 25 MiB downloads never read: RSS %.1f -> %.1f MB "
                "(+%.1f, bound +100); another sign-in answered in %lld ms (bound 1000)\n",
                before, during, during - before, static_cast<long long>(signInMs));
    EXPECT_EQ(signIn.status, 200) << describe(signIn).toStdString();
    EXPECT_LT(signInMs, 1000);
    // Forty unread replies of 25 MiB would total 1000 MiB, so staying under +100 MB means they
    // were not all built in memory.
    EXPECT_LT(during - before, 100.0);
}

TEST(Resources, IdleConnectionsAreClosedAndTheirDescriptorsReturn) {
    // The idle limit of 1 second is what makes the kept-alive connections below time out during
    // the test.
    ServerProcess server({"--idle-timeout", "1"});
    ASSERT_NE(server.port(), 0);
    warmUp(server);
    // Waiting past the 1 s limit lets the warm-up's connection close first, so its descriptor is
    // not part of the baseline.
    QThread::msleep(1500); // the warm-up's own connection has gone
    const int before = server.openDescriptors();
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 100; ++i) {
        clients.push_back(std::make_unique<RawConnection>(server.port()));
        clients.back()->send("GET /rest/v1/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    for (auto& client : clients)
        client->readReply();
    // This count is taken after every client has received its reply, while all 100 connections are
    // still open and idle.
    const int held = server.openDescriptors();
    int closed = 0;
    for (auto& client : clients)
        closed += client->closedWithin(5000) ? 1 : 0;
    // A short pause gives the server time to release descriptors after the client sides have seen
    // the close.
    QThread::msleep(200);
    const int after = server.openDescriptors();
    std::printf("[ resources ] 100 idle kept-alive connections: descriptors %d -> %d -> %d, "
                "%d closed by the server after the 1 s idle limit\n",
                before, held, after, closed);
    // Each connection must hold at least one descriptor while open. Afterwards the count must
    // return exactly to the baseline, so none are left behind.
    EXPECT_GE(held, before + 100);
    EXPECT_EQ(closed, 100);
    EXPECT_EQ(after, before);
}
