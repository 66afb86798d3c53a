// Replies far larger than their requests: table reads of many or big rows and
// downloads of big objects, sent to clients that read them whole, or not at
// all. The server must send them whole while holding a small part at a time.

#include "Helpers.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <vector>

using namespace lbtest;

namespace {

// Sites with addresses of the given length, named in order "<tag> 0000"...
void addSites(const TestAccount& owner, const QString& org, const QString& tag, int count,
              int addressLength, int perRequest = 1) {
    for (int i = 0; i < count; i += perRequest) {
        QJsonArray rows;
        for (int j = i; j < std::min(count, i + perRequest); ++j)
            rows.append(
                QJsonObject{{"organization_id", org},
                            {"name", QStringLiteral("%1 %2").arg(tag).arg(j, 4, 10, QChar('0'))},
                            {"address", QString(addressLength, QChar('a' + j % 26))}});
        const HttpReply r = TestBackend::request("POST", "/rest/v1/sites", json(rows), as(owner));
        ASSERT_EQ(r.status, 201) << describe(r).toStdString();
    }
}

QByteArray sitesOf(const QString& org, const QByteArray& select, const QString& name = {}) {
    QByteArray target = "/rest/v1/sites?select=" + select + "&organization_id=eq." + org.toUtf8();
    if (!name.isEmpty())
        target += "&name=eq." + QUrl::toPercentEncoding(name);
    return target + "&order=name.asc";
}

QByteArray repeated(const QByteArray& column, int times) {
    QByteArrayList list;
    for (int i = 0; i < times; ++i)
        list.append(column);
    return list.join(',');
}

QByteArray requestHead(const QByteArray& target, const TestAccount& account) {
    return "GET " + target +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + TestBackend::anonKey().toUtf8() +
           "\r\nAuthorization: Bearer " + account.accessToken.toUtf8() + "\r\n\r\n";
}

// Under AddressSanitizer what the server frees stays resident in a
// quarantine of up to 256 MB; a small one lets the memory bounds below mean
// what they say there too. The server started next inherits it.
void keepFreedMemoryFromLingering() {
#ifdef __SANITIZE_ADDRESS__
    const QByteArray options = qgetenv("ASAN_OPTIONS");
    if (!options.contains("quarantine_size_mb"))
        qputenv("ASAN_OPTIONS", options + (options.isEmpty() ? "" : ":") + "quarantine_size_mb=4");
#endif
}

// Whether a reply's head comes within 10 s, read in small steps so that
// little of its body is taken.
bool replyBegins(RawConnection& reader) {
    for (int step = 0; step < 100; ++step)
        if (reader.receivedWithin(100).startsWith("HTTP/1.1 200"))
            return true;
    return false;
}

// The legitimate requests beside an attack: a sign-in and a one-row read,
// each timed.
void expectOthersServedWithinASecond(const ServerProcess& server, const TestAccount& account,
                                     const QString& org) {
    QElapsedTimer timer;
    timer.start();
    const HttpReply signIn = rawRequest(
        "POST", "/auth/v1/token?grant_type=password",
        {{"apikey", TestBackend::anonKey().toUtf8()}, {"Content-Type", "application/json"}},
        json(QJsonObject{{"email", account.email}, {"password", account.password}}), server.port());
    const qint64 signInMs = timer.restart();
    const HttpReply oneRow =
        rawRequest("GET", "/rest/v1/organizations?select=%2A&id=eq." + org.toUtf8(),
                   as(account, {{"apikey", TestBackend::anonKey().toUtf8()}}), {}, server.port());
    const qint64 readMs = timer.elapsed();
    std::printf("[ large replies ] beside it: a sign-in answered in %lld ms, a one-row read in "
                "%lld ms (bound 1000 each)\n",
                static_cast<long long>(signInMs), static_cast<long long>(readMs));
    EXPECT_EQ(signIn.status, 200) << describe(signIn).toStdString();
    EXPECT_EQ(oneRow.status, 200) << describe(oneRow).toStdString();
    EXPECT_EQ(oneRow.json().array().size(), 1);
    EXPECT_LT(signInMs, 1000);
    EXPECT_LT(readMs, 1000);
}

} // namespace

TEST(LargeReplies, AReadOfManyRowsArrivesWholeAndInOrder) {
    const TestAccount owner = TestBackend::signUp("many-rows");
    const QString org = createWorkspace(owner);
    // Well past one piece of a streamed reply.
    addSites(owner, org, "Row", 1500, 200, 500);
    const HttpReply r = TestBackend::request("GET", sitesOf(org, "%2A"), {}, as(owner));
    ASSERT_EQ(r.status, 200) << describe(r).toStdString();
    {
        // A HEAD announces the length the GET had, and sends no body. (Sent
        // raw: Qt takes a HEAD sent as a custom verb to have a body.)
        const HttpReply head = rawRequest("HEAD", sitesOf(org, "%2A"),
                                          as(owner, {{"apikey", TestBackend::anonKey().toUtf8()}}));
        ASSERT_EQ(head.status, 200) << describe(head).toStdString();
        EXPECT_EQ(head.header("Content-Length").toLongLong(), r.body.size());
        EXPECT_TRUE(head.body.isEmpty());
    }
    const QJsonArray rows = r.json().array();
    ASSERT_EQ(rows.size(), 1500) << r.body.left(200).toStdString() << " ... "
                                 << r.body.right(200).toStdString();
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        ASSERT_EQ(row.value("name").toString(), QStringLiteral("Row %1").arg(i, 4, 10, QChar('0')));
        ASSERT_EQ(row.value("address").toString(), QString(200, QChar('a' + i % 26)));
    }
}

TEST(LargeReplies, RepeatedColumnsCountOnceAndRowsPastTheLimitAreRefused) {
    const TestAccount owner = TestBackend::signUp("row-limit");
    const QString org = createWorkspace(owner);
    addSites(owner, org, "Small", 1, 20000);
    addSites(owner, org, "Large", 1, 40000);
    ServerProcess server({"--row-limit", "30000"});
    ASSERT_NE(server.port(), 0);
    const Headers headers = as(owner, {{"apikey", TestBackend::anonKey().toUtf8()}});
    const struct {
        const char* name;
        QByteArray select;
        QString site;
        int status;
    } cases[] = {
        {"one column", "address", "Small 0000", 200},
        {"the same column fifty times", repeated("address", 50), "Small 0000", 200},
        {"every column", "%2A", "Small 0000", 200},
        {"a row past the limit", "address", "Large 0000", 413},
        {"a row past the limit, among others", "name,address", {}, 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r =
            rawRequest("GET", sitesOf(org, c.select, c.site), headers, {}, server.port());
        ASSERT_EQ(r.status, c.status) << describe(r).toStdString();
        if (c.status == 413) {
            EXPECT_EQ(r.object().value("code").toString(), "54000");
            EXPECT_TRUE(r.object().value("message").toString().contains("30000"));
            continue;
        }
        const QJsonArray rows = r.json().array();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].toObject().value("address").toString(), QString(20000, QChar('a')));
        // The address once, as the reply's size shows.
        EXPECT_LT(r.body.size(), 21000);
    }
}

TEST(LargeReplies, ReadsOfBigRowsNeverTakenHoldLittleAndOthersAreServed) {
    const TestAccount owner = TestBackend::signUp("big-rows");
    const QString org = createWorkspace(owner);
    // 40 MB of rows, far past what the sockets between hold.
    addSites(owner, org, "Big", 20, 2 * 1024 * 1024);
    keepFreedMemoryFromLingering();
    ServerProcess server({});
    ASSERT_NE(server.port(), 0);
    expectOthersServedWithinASecond(server, owner, org); // first-use allocations behind it
    const double before = server.residentMB();
    std::vector<std::unique_ptr<RawConnection>> readers;
    for (int i = 0; i < 3; ++i) {
        readers.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(readers.back()->send(requestHead(sitesOf(org, "address"), owner)));
    }
    // Each reply has begun, and stopped at what its client would take.
    for (auto& reader : readers)
        EXPECT_TRUE(replyBegins(*reader));
    QThread::msleep(500);
    expectOthersServedWithinASecond(server, owner, org);
    const double peak = server.peakResidentMB();
    readers.clear();
    QThread::msleep(1000);
    const double after = server.residentMB();
    std::printf("[ large replies ] 3 unread reads of 40 MB: RSS %.1f MB, peak %.1f (+%.1f, bound "
                "+60), settled %.1f (bound +20)\n",
                before, peak, peak - before, after);
    EXPECT_LT(peak - before, 60.0);
    EXPECT_LT(after - before, 20.0);
    EXPECT_TRUE(server.running());

    // A worker waiting for its reader to make room does not hold up the
    // server's stop.
    RawConnection stalled(server.port());
    ASSERT_TRUE(stalled.send(requestHead(sitesOf(org, "address"), owner)));
    EXPECT_TRUE(replyBegins(stalled));
    EXPECT_TRUE(server.stopsWithin(3000));
}

TEST(LargeReplies, DownloadsNeverTakenHoldAPieceEachAndNoWorker) {
    const TestAccount owner = TestBackend::signUp("unread-downloads");
    const QString org = createWorkspace(owner);
    QByteArray photo(8 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = char((i * 7919) >> 5);
    const QByteArray target = storeSignedPhoto(owner, org, photo);
    ASSERT_FALSE(target.isEmpty());

    // Two workers: a download that held one until its client read would
    // leave none for the others.
    keepFreedMemoryFromLingering();
    ServerProcess server({"--workers", "2"});
    ASSERT_NE(server.port(), 0);
    {
        // Read whole, it is the file as stored.
        RawConnection whole(server.port());
        ASSERT_TRUE(whole.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        ASSERT_EQ(whole.readReply(10000), 200);
        EXPECT_TRUE(whole.lastBody() == photo);
    }
    expectOthersServedWithinASecond(server, owner, org);
    const double before = server.residentMB();
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 20; ++i) {
        clients.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(clients.back()->send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
    QThread::msleep(2500); // their first pieces sent, the rest waiting for room
    expectOthersServedWithinASecond(server, owner, org);
    const double peak = server.peakResidentMB();
    clients.clear();
    QThread::msleep(1000);
    const double after = server.residentMB();
    std::printf("[ large replies ] 20 unread downloads of 8 MiB: RSS %.1f MB, peak %.1f (+%.1f, "
                "bound +60), settled %.1f (bound +20)\n",
                before, peak, peak - before, after);
    EXPECT_LT(peak - before, 60.0);
    EXPECT_LT(after - before, 20.0);
}
