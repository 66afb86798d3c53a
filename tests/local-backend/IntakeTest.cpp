// The server's request intake alone, over a handler that echoes what it was
// given: how requests are framed on a connection, which heads are refused,
// and a request that stops arriving.

#include "RawConnection.h"
#include "support/TestBackend.h"

#include "HttpFrontend.h"

#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace lbtest;

namespace {

// The intake on its own thread, so the test can wait on its sockets.
class IntakeServer {
public:
    explicit IntakeServer(lb::IntakeLimits limits) {
        tw::test::ensureApplication();
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
        thread_.start();
        QMetaObject::invokeMethod(
            context_,
            [this, limits] {
                auto* server = new QTcpServer(context_);
                server->listen(QHostAddress::LocalHost, 0);
                port_ = server->serverPort();
                auto* frontend = new lb::HttpFrontend(
                    [this](const lb::HttpRequest& request) {
                        ++handled;
                        lb::HttpResponse response;
                        response.body = request.method + ' ' + request.path + ' ' + request.body;
                        return response;
                    },
                    limits, context_);
                frontend->bind(server);
            },
            Qt::BlockingQueuedConnection);
    }
    ~IntakeServer() {
        thread_.quit();
        thread_.wait();
    }

    quint16 port() const { return port_; }
    std::atomic<int> handled = 0;

private:
    QThread thread_;
    QObject* context_ = nullptr;
    quint16 port_ = 0;
};

constexpr lb::IntakeLimits kLimits{1000, 10000};

} // namespace

TEST(Intake, RequestsAreFramedByTheirLengthOrChunks) {
    IntakeServer server(kLimits);
    const struct {
        const char* name;
        QByteArray sent;
        QList<QByteArray> bodies; // one per reply expected, in order
        bool headFirst = false;
    } cases[] = {
        {"announced length", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello",
         {"POST /a hello"}},
        {"chunks with an extension and a trailer",
         "POST /b HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
         "3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: 1\r\n\r\n",
         {"POST /b abcde"}},
        {"two requests in one piece",
         "POST /c HTTP/1.1\r\nContent-Length: 3\r\n\r\none"
         "GET /d HTTP/1.1\r\n\r\n",
         {"POST /c one", "GET /d "}},
        {"a HEAD reply carries no body and the next reply still reads right",
         "HEAD /e HTTP/1.1\r\n\r\nGET /f HTTP/1.1\r\n\r\n", {"", "GET /f "}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection client(server.port());
        ASSERT_TRUE(client.send(c.sent));
        for (qsizetype i = 0; i < c.bodies.size(); ++i) {
            ASSERT_EQ(client.readReply(5000, c.headFirst && i == 0), 200);
            EXPECT_EQ(client.lastBody(), c.bodies[i]);
        }
    }
}

TEST(Intake, MalformedOrOversizedHeadsAreRefusedUnhandled) {
    IntakeServer server(kLimits);
    const struct {
        const char* name;
        QByteArray sent;
        int status;
    } cases[] = {
        {"negative length", "POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"listed length", "POST /a HTTP/1.1\r\nContent-Length: 1, 1\r\n\r\nx", 400},
        {"length and chunks", "POST /a HTTP/1.1\r\nContent-Length: 1\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"other transfer coding", "POST /a HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
        {"not a request line", "hello\r\n\r\n", 400},
        {"head over its cap",
         "GET /a HTTP/1.1\r\nX-Big: " + QByteArray(70 * 1024, 'h') + "\r\n\r\n", 431},
        {"upload over the file cap and its form's room",
         "POST /storage/v1/object/photos/a.jpg HTTP/1.1\r\nContent-Length: " +
             QByteArray::number(1000 + 64 * 1024 + 1) + "\r\n\r\n",
         413},
        {"chunks adding up past the cap",
         "POST /rest/v1/sites HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n400001\r\n", 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection client(server.port());
        client.send(c.sent);
        EXPECT_EQ(client.readReply(), c.status) << client.lastReply.toStdString();
        EXPECT_TRUE(client.closedWithin(5000));
    }
    EXPECT_EQ(server.handled.load(), 0);
}

TEST(Intake, ARequestThatStopsArrivingIsDropped) {
    IntakeServer server({1000, 300});
    RawConnection stalled(server.port());
    ASSERT_TRUE(stalled.send("POST /a HTTP/1.1\r\nContent-Length: 100\r\n\r\npart of it"));
    RawConnection idleHead(server.port());
    ASSERT_TRUE(idleHead.send("GET /a HTTP/1.1\r\nHost: x\r\n"));

    EXPECT_EQ(stalled.readReply(), 408);
    EXPECT_TRUE(stalled.closedWithin(5000));
    EXPECT_EQ(idleHead.readReply(), 408);
    EXPECT_EQ(server.handled.load(), 0);

    // A connection kept open between requests is not a stalled request.
    RawConnection kept(server.port());
    ASSERT_TRUE(kept.send("GET /b HTTP/1.1\r\n\r\n"));
    ASSERT_EQ(kept.readReply(), 200);
    EXPECT_FALSE(kept.closedWithin(800));
    ASSERT_TRUE(kept.send("GET /c HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(kept.readReply(), 200);
}
