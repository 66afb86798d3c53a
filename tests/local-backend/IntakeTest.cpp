// The server's request intake alone, over a handler that echoes what it was
// given: how requests are framed on a connection, the deadlines and bounds
// that keep one client from holding the server, and requests served side by
// side.

#include "EchoServer.h"
#include "RawConnection.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace lbtest;
using namespace std::chrono_literals;

// The echo handler answers with the method, the path, a blank and the body; "GET /d " thus shows
// an empty body, and "GET /h " shows that the absolute form's scheme, host and query are not part
// of the echoed path. In the chunked case, sizes 3 and 2 give "abc" + "de", the extension and the
// trailer are dropped, and the body is "abcde".
TEST(Intake, RequestsAreFramedByTheirLengthOrChunks) {
    tw::test::ensureApplication();
    EchoServer server(echoLimits());
    const struct {
        const char* name;
        QByteArray sent;
        QList<QByteArray> bodies; // one per reply expected, in order
        // Set only by the HEAD case, and passed to readReply only for its first reply, so the next
        // reply on the connection is read from the right place.
        bool headFirst = false;
    } cases[] = {
        {"announced length", postHead("/a", 5) + "hello", {"POST /a hello"}},
        {"chunks with an extension and a trailer",
         "POST /b HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
         "3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: 1\r\n\r\n",
         {"POST /b abcde"}},
        {"two requests in one piece", postHead("/c", 3) + "one" + getRequest("/d"),
         {"POST /c one", "GET /d "}},
        {"a HEAD reply carries no body and the next reply still reads right",
         "HEAD /e HTTP/1.1\r\nHost: x\r\n\r\n" + getRequest("/f"), {"", "GET /f "}, true},
        {"blank lines before a request", "\r\n\r\n" + getRequest("/g"), {"GET /g "}},
        {"the absolute form names the server before the path",
         "GET http://127.0.0.1:1/h?q=1 HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", {"GET /h "}},
        {"HTTP/1.0 without a Host", "GET /i HTTP/1.0\r\n\r\n", {"GET /i "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection client(server.port());
        ASSERT_TRUE(client.send(c.sent));
        // Replies are read in order from the one connection that carried all of the case's
        // requests.
        for (qsizetype i = 0; i < c.bodies.size(); ++i) {
            ASSERT_EQ(client.readReply(5000, c.headFirst && i == 0), 200);
            EXPECT_EQ(client.lastBody(), c.bodies[i]);
        }
    }
}

// Both requests announce a body and ask for 100-continue; the test expects /locked to be refused
// with 401 from the head, before any body is sent.
TEST(Intake, ARefusedHeadGetsNoInterimAnswerAndItsBodyIsNeverRead) {
    tw::test::ensureApplication();
    EchoServer server(echoLimits());
    const QByteArray waiting = "Expect: 100-continue\r\n";

    RawConnection refused(server.port());
    // 500 body bytes are announced and never sent; the connection must be closed, since the server
    // never reads a body whose end it cannot find.
    ASSERT_TRUE(refused.send(postHead("/locked", 500, waiting)));
    EXPECT_EQ(refused.readReply(), 401);
    EXPECT_TRUE(refused.lastReply.startsWith("HTTP/1.1 401 ")) << refused.lastReply.data();
    EXPECT_TRUE(refused.closedWithin(5000));

    RawConnection asked(server.port());
    ASSERT_TRUE(asked.send(postHead("/open", 5, waiting)));
    // The interim answer must arrive within 500 ms, before any body byte has been sent.
    EXPECT_TRUE(asked.receivedWithin(500).startsWith("HTTP/1.1 100 Continue\r\n\r\n"));
    ASSERT_TRUE(asked.send("hello"));
    EXPECT_EQ(asked.readReply(), 100); // the interim answer, read off first
    EXPECT_EQ(asked.readReply(), 200);
    EXPECT_EQ(asked.lastBody(), "POST /open hello");

    // An HTTP/1.0 client knows no interim answers: it is sent none.
    RawConnection old(server.port());
    ASSERT_TRUE(old.send("POST /old HTTP/1.0\r\nContent-Length: 2\r\n" + waiting + "\r\n"));
    // No interim answer for HTTP/1.0; the body is sent anyway after the 500 ms wait.
    EXPECT_TRUE(old.receivedWithin(500).isEmpty());
    ASSERT_TRUE(old.send("hi"));
    EXPECT_EQ(old.readReply(), 200);
    EXPECT_EQ(old.lastBody(), "POST /old hi");
    // Two handled requests, /open and /old; the refused /locked request is not among them.
    EXPECT_EQ(server.handled.load(), 2);
}

// The client shuts its sending side right after the request; the server must still deliver the
// whole reply and then close. Ten rounds make a timing-dependent loss likely to show.
TEST(Intake, AClientThatHalfClosesAfterItsRequestGetsTheWholeReply) {
    tw::test::ensureApplication();
    EchoServer server(echoLimits());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        RawConnection client(server.port());
        ASSERT_TRUE(client.send(postHead("/half", 4) + "done"));
        client.halfClose();
        EXPECT_EQ(client.readReply(), 200);
        EXPECT_EQ(client.lastBody(), "POST /half done");
        EXPECT_TRUE(client.closedWithin(5000));
    }
}

// Limits: the head must be complete within 600 ms, the body must keep up 1000 bytes per second
// measured over 500 ms windows, and an idle connection lasts 800 ms.
TEST(Intake, StalledHeadsAndBodiesGet408AndIdleConnectionsClose) {
    tw::test::ensureApplication();
    lb::IntakeLimits l = echoLimits();
    l.headDeadline = 600ms;
    l.idleTimeout = 800ms;
    l.bodyFloorBytesPerSecond = 1000;
    l.bodyRateWindow = 500ms;
    EchoServer server(l);

    // Each client sends a little every 100 ms: enough to reset any timer
    // that only watches for silence.
    RawConnection trickledHead(server.port());
    RawConnection slowBody(server.port());
    RawConnection steadyBody(server.port());
    ASSERT_TRUE(trickledHead.send("GET /a HTTP/1.1\r\nHost: x\r\n"));
    ASSERT_TRUE(slowBody.send(postHead("/b", 100000)));
    ASSERT_TRUE(steadyBody.send(postHead("/c", 3000)));
    // Over 10 ticks of 100 ms: the head gains 1 byte per tick and is never finished; slowBody runs
    // at 400 B/s, below the 1000 B/s floor; steadyBody runs at 3000 B/s, and its 10 * 300 bytes
    // add up to exactly the 3000 announced.
    for (int tick = 0; tick < 10; ++tick) {
        QThread::msleep(100);
        trickledHead.send("X");
        slowBody.send(QByteArray(40, 's'));         // 400 bytes a second
        steadyBody.send(QByteArray(300, 'f'));      // 3000 bytes a second
    }
    EXPECT_EQ(trickledHead.readReply(), 408);
    EXPECT_TRUE(trickledHead.closedWithin(3000));
    EXPECT_EQ(slowBody.readReply(), 408);
    EXPECT_TRUE(slowBody.closedWithin(3000));
    EXPECT_EQ(steadyBody.readReply(), 200);

    // Between requests a connection may rest up to the idle limit, no longer.
    RawConnection kept(server.port());
    ASSERT_TRUE(kept.send(getRequest("/d")));
    ASSERT_EQ(kept.readReply(), 200);
    // 400 ms idle is within the 800 ms limit, so the connection must still be open.
    EXPECT_FALSE(kept.closedWithin(400));
    ASSERT_TRUE(kept.send(getRequest("/e")));
    ASSERT_EQ(kept.readReply(), 200);
    // After the second reply nothing more is sent, so the idle limit must close the connection
    // well within 3 s.
    EXPECT_TRUE(kept.closedWithin(3000));
    // Three handled requests: steadyBody, /d and /e; both 408 refusals are excluded.
    EXPECT_EQ(server.handled.load(), 3);
}

// Each upload may be up to 100000 bytes, but bodies in progress share 1000 bytes. The first
// request announces 800 and sends 100, and the test expects the whole 800 to count against the
// budget.
TEST(Intake, BodiesBeingReceivedShareOneBudget) {
    tw::test::ensureApplication();
    lb::IntakeLimits l = echoLimits();
    l.uploadBytes = 100000;
    l.bodyBudgetBytes = 1000;
    EchoServer server(l);

    RawConnection first(server.port());
    ASSERT_TRUE(first.send(postHead("/a", 800) + QByteArray(100, 'a')));
    QThread::msleep(200); // the first body is being received
    const struct {
        const char* name;
        QByteArray sent;
    } overBudget[] = {
        {"announced length", postHead("/b", 800)},
        {"chunks adding up",
         "POST /c HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n12c\r\n" +
             QByteArray(300, 'c') + "\r\n"},
    };
    for (const auto& c : overBudget) {
        SCOPED_TRACE(c.name);
        RawConnection second(server.port());
        second.send(c.sent);
        EXPECT_EQ(second.readReply(), 503);
        EXPECT_TRUE(second.lastReply.contains("\r\nRetry-After: 1\r\n"));
        EXPECT_TRUE(second.closedWithin(5000));
    }
    // The remaining 700 bytes complete the first body's 800.
    ASSERT_TRUE(first.send(QByteArray(700, 'a')));
    EXPECT_EQ(first.readReply(), 200);

    // Once the first is answered its share is free again.
    RawConnection later(server.port());
    // A new 800-byte body fits once the first request's 800 are released.
    ASSERT_TRUE(later.send(postHead("/d", 800) + QByteArray(800, 'd')));
    EXPECT_EQ(later.readReply(), 200);
}

// The test expects /slow to take a long time to answer and /big to produce replies that are never
// read; a third client must still be answered within one second.
TEST(Intake, ASlowAnswerOrAnUnreadReplyHoldsUpNoOtherClient) {
    tw::test::ensureApplication();
    EchoServer server(echoLimits());
    RawConnection slow(server.port());
    ASSERT_TRUE(slow.send(getRequest("/slow")));
    RawConnection unread(server.port());
    // Three replies are pipelined on a connection that never reads, so the server's sends to it
    // back up.
    ASSERT_TRUE(unread.send(getRequest("/big") + getRequest("/big") + getRequest("/big")));
    QThread::msleep(200);

    QElapsedTimer timer;
    timer.start();
    RawConnection other(server.port());
    ASSERT_TRUE(other.send(getRequest("/quick")));
    EXPECT_EQ(other.readReply(), 200);
    EXPECT_LT(timer.elapsed(), 1000);
    // The slow request is still answered in the end.
    EXPECT_EQ(slow.readReply(), 200);
}
