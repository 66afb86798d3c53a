// Who gets in when the server is crowded, over the intake alone: the body
// budget's reserve for small bodies and its share per holder, chunked bodies
// counted as they grow, the connection cap, and the lane that keeps long
// reads from taking every worker. Each attack is made beside the request it
// must not keep out.

#include "EchoServer.h"
#include "RawConnection.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lbtest;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

QByteArray uploadHead(const QByteArray& name, qint64 length, const QByteArray& account) {
    return postHead("/storage/v1/object/b/" + name, length,
                    account.isEmpty() ? QByteArray() : "X-Account: " + account + "\r\n");
}

// A bearer whose token names the account, as far as anyone reads it unverified.
QByteArray claimingBearer(const QByteArray& account) {
    const QByteArray claims = QJsonDocument(QJsonObject{{"sub", QString::fromUtf8(account)}})
                                  .toJson(QJsonDocument::Compact);
    return "Authorization: Bearer x." +
           claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
           ".y\r\n";
}

} // namespace

TEST(Admission, AChunkedBodyHoldsTheBudgetAsItGrows) {
    lb::IntakeLimits l = echoLimits();
    l.uploadBytes = 8 * kMiB;
    l.bodyBudgetBytes = 4 * kMiB;
    l.bodyReserveBytes = 0;
    l.bodyShareBytes = 4 * kMiB;
    EchoServer server(l);

    RawConnection growing(server.port());
    ASSERT_TRUE(growing.send("POST /storage/v1/object/b/grown HTTP/1.1\r\nHost: x\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n"));
    const QByteArray piece(256 * 1024, 'c');
    for (int i = 0; i < 12; ++i) // 3 MiB, well past the first step
        ASSERT_TRUE(growing.send("40000\r\n" + piece + "\r\n"));
    QThread::msleep(300); // all of it has been read

    // 1.5 MiB fits beside the chunked body's first step, not beside all it holds now.
    RawConnection next(server.port());
    next.send(uploadHead("next", 3 * kMiB / 2, {}));
    EXPECT_EQ(next.readReply(), 503);
    EXPECT_TRUE(next.lastReply.contains("\r\nRetry-After: 1\r\n"));
    EXPECT_TRUE(next.closedWithin(5000));

    ASSERT_TRUE(growing.send("0\r\n\r\n"));
    EXPECT_EQ(growing.readReply(), 200);
    EXPECT_EQ(growing.lastBody().size(),
              qsizetype(sizeof "POST /storage/v1/object/b/grown ") - 1 + 3 * kMiB);
    RawConnection after(server.port());
    ASSERT_TRUE(after.send(uploadHead("after", 3 * kMiB / 2, {}) + QByteArray(3 * kMiB / 2, 'a')));
    EXPECT_EQ(after.readReply(), 200);
}

TEST(Admission, SmallBodiesKeepAReserveAndNoHolderTakesMoreThanItsShare) {
    lb::IntakeLimits l = echoLimits();
    l.uploadBytes = 8 * kMiB;
    l.bodyBudgetBytes = 4 * kMiB;
    l.bodyReserveBytes = kMiB;
    l.bodyShareBytes = 2 * kMiB;
    EchoServer server(l);

    // Account a holds 1.5 MiB of the 3 MiB that uploads may take.
    RawConnection first(server.port());
    ASSERT_TRUE(first.send(uploadHead("first", 3 * kMiB / 2, "a") + "begun"));
    QThread::msleep(200);
    const struct {
        const char* name;
        QByteArray sent;
        int status; // 0: let in, and waiting for the rest of its body
    } cases[] = {
        {"the same account past its share", uploadHead("second", kMiB, "a"), 503},
        {"another account, within its share", uploadHead("other", 3 * kMiB / 2, "b"), 0},
        {"an upload when only the reserve is left", uploadHead("third", 256 * 1024, "c"), 503},
        {"a sign-in", postHead("/auth/v1/token", 40) + QByteArray(40, 's'), 200},
        {"a row write at the small size",
         postHead("/rest/v1/sites", 64 * 1024, "X-Account: a\r\n") + QByteArray(64 * 1024, 'w'),
         200},
    };
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = std::make_unique<RawConnection>(server.port());
        QElapsedTimer timer;
        timer.start();
        client->send(c.sent);
        EXPECT_EQ(client->readReply(c.status == 0 ? 300 : 1000), c.status);
        if (c.status != 0) {
            EXPECT_LT(timer.elapsed(), 1000);
        }
        if (c.status == 503) {
            EXPECT_TRUE(client->lastReply.contains("\r\nRetry-After: 1\r\n"));
        }
        waiting.push_back(std::move(client));
    }
    ASSERT_TRUE(first.send(QByteArray(3 * kMiB / 2 - 5, 'f')));
    EXPECT_EQ(first.readReply(), 200);
}

TEST(Admission, AtTheConnectionCapTheLongestIdleMakesRoomAndBusyOnesAnswer503) {
    lb::IntakeLimits l = echoLimits();
    l.maxConnections = 3;
    EchoServer server(l);

    // Three kept-alive connections, each served once, the first idle longest.
    std::vector<std::unique_ptr<RawConnection>> kept;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(kept.back()->send(getRequest("/kept")));
        ASSERT_EQ(kept.back()->readReply(), 200);
        QThread::msleep(50);
    }
    QElapsedTimer timer;
    timer.start();
    RawConnection newcomer(server.port());
    ASSERT_TRUE(newcomer.send(getRequest("/new")));
    EXPECT_EQ(newcomer.readReply(1000), 200);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(kept[0]->closedWithin(1000));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(kept[i]->send(getRequest("/again")));
        EXPECT_EQ(kept[i]->readReply(), 200);
    }
    kept.clear();
    QThread::msleep(200);

    // Three connections in the middle of their requests: none can be let go.
    std::vector<std::unique_ptr<RawConnection>> busy;
    for (int i = 0; i < 3; ++i) {
        busy.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(busy.back()->send("GET /busy HTTP/1.1\r\n"));
    }
    QThread::msleep(200);
    timer.restart();
    RawConnection turnedAway(server.port());
    turnedAway.send(getRequest("/new"));
    EXPECT_EQ(turnedAway.readReply(1000), 503);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(turnedAway.lastReply.contains("\r\nRetry-After: 1\r\n"));
    EXPECT_TRUE(turnedAway.closedWithin(5000));
    for (auto& client : busy) {
        ASSERT_TRUE(client->send("Host: x\r\n\r\n"));
        EXPECT_EQ(client->readReply(), 200);
    }
}

TEST(Admission, LongReadsLeaveWorkersToShortRequestsAndToOtherClients) {
    const struct {
        const char* name;
        QList<QByteArray> readers; // one 1.5 s read each, queued at once
        bool anotherReadServed;    // a reader of its own is served beside them
    } attacks[] = {
        {"one account's reads", {"a", "a", "a", "a", "a", "a"}, true},
        {"three accounts' reads", {"a", "a", "c", "c", "d", "d"}, false},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.name);
        // Three workers, two of which may read.
        EchoServer server(echoLimits(), 3, 2);
        std::vector<std::unique_ptr<RawConnection>> reads;
        for (const QByteArray& reader : attack.readers) {
            reads.push_back(std::make_unique<RawConnection>(server.port()));
            ASSERT_TRUE(reads.back()->send(getRequest("/rest/v1/slow", claimingBearer(reader))));
        }
        QThread::msleep(200);
        QList<QByteArray> beside = {postHead("/auth/v1/token", 2) + "{}"};
        if (attack.anotherReadServed)
            beside.append(getRequest("/rest/v1/sites", claimingBearer("b")));
        for (const QByteArray& sent : beside) {
            SCOPED_TRACE(sent.left(20).toStdString());
            QElapsedTimer timer;
            timer.start();
            RawConnection client(server.port());
            ASSERT_TRUE(client.send(sent));
            EXPECT_EQ(client.readReply(1000), 200);
            EXPECT_LT(timer.elapsed(), 1000);
        }
    }
}
