/*
 * Checks StorageClient's wire format against the ClientFixture's ScriptedServer, with no real
 * backend. Each test enqueues a reply, runs one call, then inspects server.requests for method,
 * target, headers and body. multipartBody is static: tests call it directly, and also rebuild the
 * expected upload body from the boundary read out of Content-Type. Cases cover path cleanup and
 * percent-encoding, signed-URL building from raw or encoded answers, replies missing fields
 * raising DecodingError, error texts and fields, and failed requests not being sent twice.
 */
#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"

#include <gtest/gtest.h>

namespace {

TEST(StorageClient, MultipartBodyForm) {
    // There are two parts: a cacheControl field of 3600, then the file under an empty field name.
    // Lines end in CRLF and the body closes with "--BOUNDARY--".
    const QByteArray body =
        StorageClient::multipartBody("BOUNDARY", "photo.jpg", "\x01\x02jpeg", "image/jpeg");
    EXPECT_EQ(body,
              QByteArray("--BOUNDARY\r\n"
                         "Content-Disposition: form-data; name=\"cacheControl\"\r\n"
                         "\r\n"
                         "3600\r\n"
                         "--BOUNDARY\r\n"
                         "Content-Disposition: form-data; name=\"\"; filename=\"photo.jpg\"\r\n"
                         "Content-Type: image/jpeg\r\n"
                         "\r\n"
                         "\x01\x02jpeg\r\n"
                         "--BOUNDARY--\r\n"));
}

TEST(StorageClient, FileNameCannotBreakOutOfItsHeader) {
    const QByteArray body =
        StorageClient::multipartBody("B", "a\"b\r\nX-Evil: 1.jpg", "d", "image/png");
    // The quote becomes %22 and CR LF become %0D%0A, so the name stays inside its quoted filename
    // on one header line. The colon and space are left as they are.
    EXPECT_TRUE(body.contains("filename=\"a%22b%0D%0AX-Evil: 1.jpg\"\r\n"));
    EXPECT_FALSE(body.contains("\r\nX-Evil"));
}

TEST(StorageClient, UploadWireForm) {
    // The second case shows leading, doubled and trailing slashes dropped, with the file name
    // taken from the last segment "x.png". The third case encodes space, #, ?, = and % in the
    // target while the filename keeps them raw.
    const struct {
        const char* path;
        const char* target;
        const char* fileName;
    } cases[] = {
        {"ORG/asset/ID/u-photo.jpg", "/storage/v1/object/photos/ORG/asset/ID/u-photo.jpg",
         "u-photo.jpg"},
        {"/ORG//asset/ID/x.png/", "/storage/v1/object/photos/ORG/asset/ID/x.png", "x.png"},
        {"ORG/site/ID/u-plan #2?v=1 100%.jpg",
         "/storage/v1/object/photos/ORG/site/ID/u-plan%20%232%3Fv%3D1%20100%25.jpg",
         "u-plan #2?v=1 100%.jpg"},
    };
    for (const auto& c : cases) {
        ClientFixture f;
        f.server.enqueue(ScriptedReply::json(200, R"({"Key":"photos/x","Id":"1"})"));
        run(f.client->storage().upload("photos", QString::fromUtf8(c.path), "DATA", "image/jpeg"));
        ASSERT_EQ(f.server.requests.size(), 1);
        const RecordedRequest& r = f.server.requests[0];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.header("x-upsert"), "false");
        EXPECT_EQ(r.header("Cache-Control"), "max-age=3600");
        // No one is signed in, so the anon key is sent as the bearer token.
        EXPECT_EQ(r.header("Authorization"), "Bearer anon-key");
        const QByteArray contentType = r.header("Content-Type");
        ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=")) << contentType.data();
        // The boundary is generated per upload, so the expected body uses the one read back from
        // the header.
        const QByteArray boundary =
            contentType.mid(qsizetype(strlen("multipart/form-data; boundary=")));
        EXPECT_EQ(r.body, StorageClient::multipartBody(boundary, QString::fromUtf8(c.fileName),
                                                       "DATA", "image/jpeg"));
    }
}

TEST(StorageClient, UploadReplyMustNameTheObject) {
    ClientFixture f;
    // The reply lacks "Id", which makes the upload fail to decode.
    f.server.enqueue(ScriptedReply::json(200, R"({"Key":"photos/x"})"));
    EXPECT_THROW(run(f.client->storage().upload("photos", "a/b.jpg", "D", "image/jpeg")),
                 DecodingError);
}

// The hosted storage answers with the stored path as it is; another server may
// encode it. Either way the address is the asked path, encoded, with the
// answer's token.
TEST(StorageClient, SignedUrlIsTheEncodedPathWithTheAnswersToken) {
    // "+" becomes %2B and "&" becomes %26. "%25" becomes "%2525": the percent sign itself is
    // encoded, so a literal %25 in a name is never read as an escape.
    const struct {
        const char* path;
        const char* encoded;
    } cases[] = {
        {"ORG/asset/ID/u-photo_1.jpg", "ORG/asset/ID/u-photo_1.jpg"},
        {"ORG/u-a b.jpg", "ORG/u-a%20b.jpg"},
        {"ORG/u-plan #2?v=1 100%.jpg", "ORG/u-plan%20%232%3Fv%3D1%20100%25.jpg"},
        {"ORG/u-a+b&c.jpg", "ORG/u-a%2Bb%26c.jpg"},
        {"ORG/u-x?token=y.jpg", "ORG/u-x%3Ftoken%3Dy.jpg"},
        {"ORG/u-100%25.jpg", "ORG/u-100%2525.jpg"},
        {"ORG/u-\xd0\xa4\xd0\xbe\xd1\x82\xd0\xbe \xe6\x9d\xb1.jpg",
         "ORG/u-%D0%A4%D0%BE%D1%82%D0%BE%20%E6%9D%B1.jpg"},
    };
    for (const auto& c : cases) {
        // The answer's spelling of the path does not matter. The address is built from the asked
        // path, encoded, so raw and encoded answers give the same URL.
        for (const char* answered : {c.path, c.encoded}) {
            SCOPED_TRACE(std::string(c.path) + " answered as " + answered);
            ClientFixture f;
            QJsonObject reply{
                {"signedURL", QStringLiteral("/object/sign/photos/") + QString::fromUtf8(answered) +
                                  QStringLiteral("?token=abc.def")}};
            f.server.enqueue(
                ScriptedReply::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact)));
            const QUrl url =
                run(f.client->storage().createSignedUrl("photos", QString::fromUtf8(c.path), 3600));
            // The answer's path is relative to /storage/v1, and the client prefixes it with the
            // server URL.
            EXPECT_EQ(url.toEncoded(), f.server.url().toEncoded() +
                                           "/storage/v1/object/sign/photos/" + c.encoded +
                                           "?token=abc.def");
            const RecordedRequest& r = f.server.requests.at(0);
            EXPECT_EQ(r.method, "POST");
            EXPECT_EQ(r.target, QByteArray("/storage/v1/object/sign/photos/") + c.encoded);
            // The seconds argument becomes expiresIn.
            EXPECT_EQ(r.body, R"({"expiresIn":3600})");
            EXPECT_EQ(r.header("Content-Type"), "application/json");
        }
    }
}

TEST(StorageClient, SignedUrlAnswerWithoutTokenIsADecodingError) {
    ClientFixture f;
    // Without a token query in signedURL, the answer is rejected as undecodable.
    f.server.enqueue(ScriptedReply::json(200, R"({"signedURL":"/object/sign/photos/a.jpg"})"));
    EXPECT_THROW(run(f.client->storage().createSignedUrl("photos", "a.jpg", 60)), DecodingError);
}

TEST(StorageClient, RemovalSendsPrefixes) {
    ClientFixture f;
    f.server.enqueue(ScriptedReply::json(200, R"([{"name":"a.jpg"},{"name":"c d.png"}])"));
    // The paths go verbatim into a JSON "prefixes" array in a DELETE on the bucket; the space is
    // not percent-encoded.
    run(f.client->storage().remove("photos", {"ORG/a.jpg", "ORG/c d.png"}));
    const RecordedRequest& r = f.server.requests.at(0);
    EXPECT_EQ(r.method, "DELETE");
    EXPECT_EQ(r.target, "/storage/v1/object/photos");
    EXPECT_EQ(r.body, R"({"prefixes":["ORG/a.jpg","ORG/c d.png"]})");
}

TEST(StorageClient, ErrorRepliesAndNoRepeats) {
    const struct {
        int status;
        QByteArray body;
        const char* text;
    } cases[] = {
        {400, R"({"statusCode":"409","error":"Duplicate","message":"The resource already exists"})",
         "The resource already exists"},
        {503, "Service Unavailable", "Status Code: 503 Body: Service Unavailable"},
    };
    for (const auto& c : cases) {
        ClientFixture f;
        // Every request gets the same failing reply, so a retry would appear as a second recorded
        // request.
        f.server.setHandler([&](const RecordedRequest&) {
            return ScriptedReply{c.status, c.body, {}, false};
        });
        try {
            run(f.client->storage().createSignedUrl("photos", "a.jpg", 60));
            ADD_FAILURE();
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(f.server.requests.size(), 1);
    }
    ClientFixture f;
    // The HTTP status is 400 but the body's statusCode is the string "409". StorageError keeps
    // that string, separate from the HTTP status.
    f.server.enqueue(
        ScriptedReply::json(400, R"({"statusCode":"409","error":"Duplicate","message":"exists"})"));
    try {
        run(f.client->storage().upload("photos", "a.jpg", "D", "image/jpeg"));
        FAIL();
    } catch (const StorageError& error) {
        EXPECT_EQ(error.statusCode(), "409");
        EXPECT_EQ(error.error(), "Duplicate");
    }
}

} // namespace
