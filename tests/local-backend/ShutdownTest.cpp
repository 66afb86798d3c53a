// The server stops on SIGTERM or SIGINT with exit status 0, whatever its
// connections are in the middle of. Under the sanitizers a use after free or
// a leak on the way out changes the status, so this test catches those too.

#include "Helpers.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <signal.h>

using namespace lbtest;

TEST(Shutdown, TermAndInterruptStopTheServerWithStatusZero) {
    const QByteArray key = "apikey: " + TestBackend::anonKey().toUtf8() + "\r\n";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ServerProcess server({"--workers", "2"});
        ASSERT_NE(server.port(), 0);
        // A connection kept alive after its answer, one half way through its
        // head, and one half way through a body that holds the budget.
        RawConnection kept(server.port());
        ASSERT_TRUE(kept.send("GET /rest/v1/ HTTP/1.1\r\nHost: x\r\n" + key + "\r\n"));
        ASSERT_NE(kept.readReply(), 0);
        RawConnection inHead(server.port());
        ASSERT_TRUE(inHead.send("GET /rest/v1/ HTTP/1.1\r\n"));
        RawConnection inBody(server.port());
        ASSERT_TRUE(inBody.send("POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: x\r\n" +
                                key +
                                "Content-Type: application/json\r\nContent-Length: 500000\r\n\r\n" +
                                QByteArray(1000, ' ')));
        QThread::msleep(300);
        EXPECT_EQ(server.stopWith(signal), 0);
    }
}
