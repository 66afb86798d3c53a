// Request bodies are held to their caps before they are read: an oversized
// upload or JSON body is refused as soon as its size is known, and the server
// goes on answering everyone else.

#include "Helpers.h"
#include "RawConnection.h"

#include "Limits.h"

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

quint16 backendPort() {
    return quint16(QUrl(TestBackend::url()).port());
}

QByteArray head(const QByteArray& requestLine, const QList<QByteArray>& fields) {
    QByteArray out = requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " +
                     TestBackend::anonKey().toUtf8() + "\r\n";
    for (const QByteArray& field : fields)
        out += field + "\r\n";
    return out + "\r\n";
}

QByteArray chunked(const QByteArray& body, qsizetype chunkSize) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

TEST(RequestBodies, OversizedBodiesAreRefusedAtOnceWhileOthersAreServed) {
    const TestAccount someone = TestBackend::signUp("bodies");
    const QByteArray json10MB = "[\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"]";
    const QByteArray thirtyMB = QByteArray::number(30LL * 1024 * 1024);

    // A client in the middle of a request holds its connection, not the server.
    const QByteArray pending = R"({"org_name":")" + QByteArray(200 * 1024, 'p') + R"("})";
    RawConnection slow(backendPort());
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.send(head("POST /rest/v1/rpc/create_first_organization",
                               {"Content-Type: application/json",
                                "Content-Length: " + QByteArray::number(pending.size())}) +
                          pending.left(1000)));

    const struct {
        const char* name;
        QByteArray head;
        QByteArray body; // sent after the head; none for a client that waits
        const char* message;
    } cases[] = {
        {"upload announcing 30 MB",
         head("POST /storage/v1/object/photos/a/b.jpg",
              {"Content-Type: multipart/form-data; boundary=x", "Content-Length: " + thirtyMB}),
         {},
         "The object exceeded the maximum allowed size"},
        {"upload announcing 30 MB, waiting to be asked for it",
         head("POST /storage/v1/object/photos/a/b.jpg",
              {"Content-Type: multipart/form-data; boundary=x", "Content-Length: " + thirtyMB,
               "Expect: 100-continue"}),
         {},
         "The object exceeded the maximum allowed size"},
        {"10 MB of JSON to a table",
         head("POST /rest/v1/sites",
              {"Content-Type: application/json",
               "Content-Length: " + QByteArray::number(json10MB.size())}),
         json10MB,
         "The request body is too large"},
        {"10 MB of JSON to a table in chunks",
         head("POST /rest/v1/sites",
              {"Content-Type: application/json", "Transfer-Encoding: chunked"}),
         chunked(json10MB, 256 * 1024),
         "The request body is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection client(backendPort());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(c.head));
        if (!c.body.isEmpty())
            client.send(c.body); // may be cut short: the server stops listening
        EXPECT_EQ(client.readReply(), 413) << client.lastReply.left(300).toStdString();
        const QJsonObject error = QJsonDocument::fromJson(client.lastBody()).object();
        EXPECT_EQ(error.value("statusCode").toString(), "413");
        EXPECT_EQ(error.value("message").toString(), QString::fromLatin1(c.message));
        EXPECT_TRUE(client.lastReply.contains("\r\nConnection: close\r\n"));
        EXPECT_TRUE(client.closedWithin(10000));

        const HttpReply other =
            TestBackend::request("GET", "/rest/v1/organizations?select=%2A", {}, as(someone));
        EXPECT_EQ(other.status, 200) << describe(other).toStdString();
    }

    // The slow client's request still completes once the rest arrives.
    ASSERT_TRUE(slow.send(pending.mid(1000)));
    EXPECT_EQ(slow.readReply(), 401) << slow.lastReply.left(300).toStdString();
}
