// Clients that frame their requests so that two readers could disagree on
// where one ends, or that send what no reader should guess at: each is
// refused and cut off, the server lives, and the next client is served.

#include "Helpers.h"
#include "RawConnection.h"

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

// QUrl::port() of the backend's address, narrowed to the 16-bit port that RawConnection opens
// directly, without the client stack in Helpers.h.
quint16 backendPort() {
    return quint16(QUrl(TestBackend::url()).port());
}

// The apikey header as a whole line ending in CRLF, so it can be spliced between other header
// lines or removed again with replace().
QByteArray key() {
    return "apikey: " + TestBackend::anonKey().toUtf8() + "\r\n";
}

// A sign-in whose body is never judged: every case is refused before it.
QByteArray signInHead(const QByteArray& fields) {
    // Request line, Host, apikey and Content-Type, then `fields`, then the empty line that ends
    // the head; every line in `fields` must end in CRLF, and callers append the body bytes after
    // the returned head.
    return "POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: 127.0.0.1\r\n" + key() +
           "Content-Type: application/json\r\n" + fields + "\r\n";
}

// The chunk bytes are appended exactly as given, unchecked, so malformed chunk framing reaches the
// server untouched.
QByteArray chunkedSignIn(const QByteArray& chunks) {
    return signInHead("Transfer-Encoding: chunked\r\n") + chunks;
}

} // namespace

// Each case runs on its own connection and must get its status, a reply saying Connection: close,
// and a close from the server within 10 s; the statuses sort the refusals: 400 for framing that
// can be read two ways, 501 for a transfer coding the server cannot undo, 505 for unknown
// versions, 431 for 70 * 1024 = 71680 bytes of head or trailer.
TEST(HostileClients, AmbiguousOrMalformedRequestsAreRefusedAndCutOff) {
    // Only the final request, which must be served after all the refusals, needs this account's
    // token.
    const TestAccount someone = TestBackend::signUp("hostile");
    const struct {
        const char* name;
        QByteArray sent;
        int status;
    } cases[] = {
        {"two different lengths", signInHead("Content-Length: 2\r\nContent-Length: 4\r\n") + "{}{}",
         400},
        {"the same length twice", signInHead("Content-Length: 2\r\nContent-Length: 2\r\n") + "{}",
         400},
        {"an empty length before a real one",
         signInHead("Content-Length: \r\nContent-Length: 2\r\n") + "{}", 400},
        {"a list of lengths", signInHead("Content-Length: 2, 2\r\n") + "{}", 400},
        {"a signed length", signInHead("Content-Length: +2\r\n") + "{}", 400},
        {"a blank before the colon", signInHead("Content-Length : 2\r\n") + "{}", 400},
        {"a folded header line", signInHead("X-Note: one\r\n two\r\nContent-Length: 2\r\n") + "{}",
         400},
        {"chunked twice",
         signInHead("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n") +
             "2\r\n{}\r\n0\r\n\r\n",
         400},
        {"chunks and a length",
         signInHead("Transfer-Encoding: chunked\r\nContent-Length: 2\r\n") + "2\r\n{}\r\n0\r\n\r\n",
         400},
        {"a coding with no end", signInHead("Transfer-Encoding: gzip\r\n") + "{}", 400},
        {"a coding the server lacks",
         signInHead("Transfer-Encoding: gzip, chunked\r\n") + "2\r\n{}\r\n0\r\n\r\n", 501},
        {"chunks from an HTTP/1.0 client",
         "POST /auth/v1/token?grant_type=password HTTP/1.0\r\n" + key() +
             "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
         400},
        {"a chunk size in C notation", chunkedSignIn("0x2\r\n{}\r\n0\r\n\r\n"), 400},
        {"a signed chunk size", chunkedSignIn("+2\r\n{}\r\n0\r\n\r\n"), 400},
        {"a chunk size in blanks", chunkedSignIn(" 2 \r\n{}\r\n0\r\n\r\n"), 400},
        {"chunk data longer than its size", chunkedSignIn("1\r\n{}\r\n0\r\n\r\n"), 400},
        {"an unknown minor version", "GET /rest/v1/ HTTP/1.7\r\nHost: 127.0.0.1\r\n\r\n", 505},
        {"an unknown major version", "GET /rest/v1/ HTTP/2.0\r\nHost: 127.0.0.1\r\n\r\n", 505},
        {"junk after the version", "GET /rest/v1/ HTTP/1.1junk\r\nHost: 127.0.0.1\r\n\r\n", 400},
        {"two blanks in the request line", "GET  /rest/v1/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         400},
        {"no Host", "GET /rest/v1/ HTTP/1.1\r\n" + key() + "\r\n", 400},
        {"two Hosts", "GET /rest/v1/ HTTP/1.1\r\nHost: a\r\nHost: b\r\n" + key() + "\r\n", 400},
        {"lines ending in LF alone", "GET /rest/v1/ HTTP/1.1\nHost: 127.0.0.1\n\n", 400},
        {"a CR alone inside a field", signInHead("X-Note: a\rb\r\nContent-Length: 2\r\n") + "{}",
         400},
        {"a NUL inside a field", signInHead(QByteArray("X-Note: a\0b\r\n", 13)) + "{}", 400},
        {"an asterisk target", "OPTIONS * HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400},
        {"a trailer past the head's cap",
         chunkedSignIn("2\r\n{}\r\n0\r\nX-Big: " + QByteArray(70 * 1024, 't') + "\r\n\r\n"), 431},
        {"a head past its cap",
         "GET /rest/v1/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + QByteArray(70 * 1024, 'h') +
             "\r\n\r\n",
         431},
    };
    // In the NUL case the explicit length 13 keeps the embedded zero byte, which the char-pointer
    // constructor alone would stop at: "X-Note: a" is 9 bytes, then NUL, "b" and CRLF make 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection per case, because every case expects the server to close the one it
        // used.
        RawConnection client(backendPort());
        ASSERT_TRUE(client.connected());
        client.send(c.sent); // may be cut short: the server stops reading
        EXPECT_EQ(client.readReply(), c.status) << client.lastReply.left(300).toStdString();
        // The refusal must announce the close in its own head, not merely drop the socket.
        EXPECT_TRUE(client.lastReply.contains("\r\nConnection: close\r\n"));
        EXPECT_TRUE(client.closedWithin(10000));
    }

    // The server lives on and serves the next client, in the absolute form too.
    RawConnection fresh(backendPort());
    // An absolute-form target: the full backend URL precedes the path, and %2A is the
    // percent-encoded '*' of select=*.
    ASSERT_TRUE(fresh.send("GET " + TestBackend::url().toUtf8() +
                           "/rest/v1/organizations?select=%2A HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                           key() + "Authorization: Bearer " + someone.accessToken.toUtf8() +
                           "\r\n\r\n"));
    EXPECT_EQ(fresh.readReply(), 200) << fresh.lastReply.left(300).toStdString();
}

// The announced length is 26214400 bytes (25 * 1024 * 1024) with Expect: 100-continue; a missing
// key or an unknown bucket is judged from the head alone, so no interim answer may be sent and the
// body is never asked for.
TEST(HostileClients, KeyAndBucketAreJudgedBeforeAnyBodyIsTaken) {
    const TestAccount someone = TestBackend::signUp("hostile");
    const QByteArray announce =
        "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 26214400\r\n"
        "Expect: 100-continue\r\n";
    // The third case builds a normal sign-in head and then strips its apikey line with
    // replace(key(), "").
    const struct {
        const char* name;
        QByteArray head;
        int status;
        const char* message;
    } cases[] = {
        {"no key",
         "POST /storage/v1/object/photos/a/b.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n" + announce +
             "\r\n",
         401, "No API key found in request"},
        {"a bucket that does not exist",
         "POST /storage/v1/object/nothing-here/a/b.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n" + key() +
             "Authorization: Bearer " + someone.accessToken.toUtf8() + "\r\n" + announce + "\r\n",
         404, "Bucket not found"},
        {"no key for a sign-in",
         signInHead("Content-Length: 2\r\nExpect: 100-continue\r\n").replace(key(), ""), 401,
         "No API key found in request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection client(backendPort());
        ASSERT_TRUE(client.send(c.head));
        EXPECT_EQ(client.readReply(), c.status) << client.lastReply.left(300).toStdString();
        EXPECT_FALSE(client.lastReply.contains("100 Continue"));
        // Each refusal is also checked by the "message" field of its JSON body, not just by the
        // status.
        EXPECT_EQ(QJsonDocument::fromJson(client.lastBody()).object().value("message").toString(),
                  QString::fromLatin1(c.message));
        EXPECT_TRUE(client.closedWithin(10000));
    }
}
