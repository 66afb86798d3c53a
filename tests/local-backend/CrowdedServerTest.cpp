// The attacks that once held the whole body budget, made on the real server
// beside the requests they must not keep out: a sign-in is answered within
// a second, and other accounts' writes go through.

#include "Helpers.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include "Limits.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lbtest;

namespace {

// The shared fixture server's port, taken from its URL.
quint16 fixturePort() {
    return quint16(QUrl(TestBackend::url()).port());
}

// Builds only a request head ending in the blank line; fields must already end in CRLF, and any
// body is appended or trickled by the caller.
QByteArray pagePost(const QByteArray& path, const QByteArray& fields) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
}

// A sign-in on a connection of its own; the time it took lands in ms.
HttpReply timedSignIn(const TestAccount& account, quint16 port, qint64& ms) {
    // The timer spans the whole rawRequest call, from connecting until the full reply has been
    // read.
    QElapsedTimer timer;
    timer.start();
    const HttpReply r = rawRequest(
        "POST", "/auth/v1/token?grant_type=password",
        {{"apikey", TestBackend::anonKey().toUtf8()}, {"Content-Type", "application/json"}},
        json(QJsonObject{{"email", account.email}, {"password", account.password}}), port);
    ms = timer.elapsed();
    return r;
}

} // namespace

// Each case must be answered from its head and then closed. Sizes: 4194304 is 4 MiB, 65537 is 64
// KiB plus one, and chunk size 0x10001 is also 65537. Cases with Content-Length 1000 send no body,
// so their 403 or 405 cannot wait for one.
TEST(CrowdedServer, PagesTakeSmallFormsOnlyAndAreJudgedBeforeTheirBodies) {
    const TestAccount someone = TestBackend::signUp("crowded");
    const QByteArray form = "Content-Type: application/x-www-form-urlencoded\r\n";
    const struct {
        const char* name;
        QByteArray head;
        int status;
    } cases[] = {
        {"a form announcing 4 MiB",
         pagePost("/account/reset-password", form + "Content-Length: 4194304\r\n"), 413},
        {"a form one byte past 64 KiB",
         pagePost("/account/join", form + "Content-Length: 65537\r\n"), 413},
        {"a form in chunks past 64 KiB",
         pagePost("/account/reset-password", form + "Transfer-Encoding: chunked\r\n") +
             "10001\r\n" + QByteArray(0x10001, 'f') + "\r\n0\r\n\r\n",
         413},
        {"no form",
         pagePost("/account/reset-password",
                  "Content-Type: application/json\r\nContent-Length: 1000\r\n"),
         403},
        {"a form from another site",
         pagePost("/account/reset-password",
                  form + "Origin: http://elsewhere.example\r\nContent-Length: 1000\r\n"),
         403},
        {"a post to the confirmation link",
         pagePost("/auth/v1/verify", form + "Content-Length: 1000\r\n"), 405},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection client(fixturePort());
        // The send result is ignored on purpose, since the server may stop reading partway.
        client.send(c.head); // may be cut short: the server stops reading
        EXPECT_EQ(client.readReply(), c.status) << client.lastReply.left(300).toStdString();
        // The server must also close the connection itself, within 10000 ms.
        EXPECT_TRUE(client.closedWithin(10000));
    }

    // 32 forms of 64 KiB, trickled, hold no room that a sign-in needs.
    std::vector<std::unique_ptr<RawConnection>> trickling;
    // Each of the 32 connections announces exactly 65536 bytes, the largest size that is not
    // refused, then sends only "token="; together they announce 2 MiB. The vector keeps all of
    // them open until the test ends.
    for (int i = 0; i < 32; ++i) {
        trickling.push_back(std::make_unique<RawConnection>(fixturePort()));
        ASSERT_TRUE(trickling.back()->send(
            pagePost("/account/reset-password", form + "Content-Length: 65536\r\n") + "token="));
    }
    qint64 ms = 0;
    const HttpReply signIn = timedSignIn(someone, fixturePort(), ms);
    EXPECT_EQ(signIn.status, 200) << describe(signIn).toStdString();
    // The sign-in must come back under 1000 ms while all 32 are still waiting.
    EXPECT_LT(ms, 1000);
}

// A server of its own with a 2 MiB upload limit, an 8 MiB body budget, a 1 MiB reserve and a 2 MiB
// share. Each upload announces 1.5 MiB, so one fits under 2 MiB but two would come to 3 MiB.
TEST(CrowdedServer, OneAccountsSlowUploadsLeaveRoomForEveryoneElse) {
    constexpr qint64 kUpload = 1536 * 1024;
    ServerProcess server({"--upload-limit", QString::number(2 * 1024 * 1024), "--body-budget",
                          QString::number(8 * 1024 * 1024), "--body-reserve",
                          QString::number(1024 * 1024), "--body-share",
                          QString::number(2 * 1024 * 1024)});
    ASSERT_NE(server.port(), 0);
    const TestAccount greedy = TestBackend::signUp("greedy");
    const TestAccount other = TestBackend::signUp("other");
    const QString greedyOrg = createWorkspace(greedy);
    const QString otherOrg = createWorkspace(other);
    // Builds org/asset/UUID/UUID.jpg in upper case, a fresh path each call.
    const auto photoPath = [](const QString& org) {
        return org + "/asset/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
               '/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".jpg";
    };
    const QByteArray boundary = "----tw" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray contentType = "multipart/form-data; boundary=" + boundary;

    // Five uploads of the same account, announced and then trickled.
    int refused = 0;
    std::vector<std::unique_ptr<RawConnection>> uploads;
    for (int i = 0; i < 5; ++i) {
        uploads.push_back(std::make_unique<RawConnection>(server.port()));
        // Each upload announces the whole 1.5 MiB but sends only 1000 bytes and then stalls,
        // holding its connection open.
        uploads.back()->send("POST /storage/v1/object/photos/" + photoPath(greedyOrg).toUtf8() +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " +
                             TestBackend::anonKey().toUtf8() + "\r\nAuthorization: Bearer " +
                             greedy.accessToken.toUtf8() + "\r\nContent-Type: " + contentType +
                             "\r\nContent-Length: " + QByteArray::number(kUpload) + "\r\n\r\n" +
                             QByteArray(1000, 'u'));
        // Waits up to 500 ms per connection; one that is still reading gives no 503, so only
        // refusals are counted, and four of five are expected.
        refused += uploads.back()->readReply(500) == 503 ? 1 : 0;
    }
    EXPECT_EQ(refused, 4);

    qint64 ms = 0;
    const HttpReply signIn = timedSignIn(other, server.port(), ms);
    EXPECT_EQ(signIn.status, 200) << describe(signIn).toStdString();
    EXPECT_LT(ms, 1000);
    const HttpReply upload = rawRequest(
        "POST", "/storage/v1/object/photos/" + photoPath(otherOrg).toUtf8(),
        {{"apikey", TestBackend::anonKey().toUtf8()},
         {"Authorization", TestBackend::bearer(other.accessToken)},
         {"Content-Type", contentType}},
        TestBackend::multipartUpload(boundary, QByteArray(kUpload - 1024, 'p'), "image/jpeg"),
        server.port());
    EXPECT_EQ(upload.status, 200) << describe(upload).toStdString();
    // The greedy account itself can still make a small JSON write beside its stalled uploads.
    const HttpReply insert = rawRequest(
        "POST", "/rest/v1/sites",
        {{"apikey", TestBackend::anonKey().toUtf8()},
         {"Authorization", TestBackend::bearer(greedy.accessToken)},
         {"Content-Type", "application/json"}},
        json(QJsonObject{{"organization_id", greedyOrg}, {"name", "Beside the uploads"}}),
        server.port());
    EXPECT_EQ(insert.status, 201) << describe(insert).toStdString();
}
