#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"

#include <gtest/gtest.h>

namespace {

TEST(StorageClient, MultipartBodyForm) {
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
    EXPECT_TRUE(body.contains("filename=\"a%22b%0D%0AX-Evil: 1.jpg\"\r\n"));
    EXPECT_FALSE(body.contains("\r\nX-Evil"));
}

TEST(StorageClient, UploadWireForm) {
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
        EXPECT_EQ(r.header("Authorization"), "Bearer anon-key");
        const QByteArray contentType = r.header("Content-Type");
        ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=")) << contentType.data();
        const QByteArray boundary =
            contentType.mid(qsizetype(strlen("multipart/form-data; boundary=")));
        EXPECT_EQ(r.body, StorageClient::multipartBody(boundary, QString::fromUtf8(c.fileName),
                                                       "DATA", "image/jpeg"));
    }
}

TEST(StorageClient, UploadReplyMustNameTheObject) {
    ClientFixture f;
    f.server.enqueue(ScriptedReply::json(200, R"({"Key":"photos/x"})"));
    EXPECT_THROW(run(f.client->storage().upload("photos", "a/b.jpg", "D", "image/jpeg")),
                 DecodingError);
}

TEST(StorageClient, SignedUrlIsBelowTheStorageBase) {
    ClientFixture f;
    f.server.enqueue(ScriptedReply::json(
        200, R"({"signedURL":"/object/sign/photos/ORG/a%20b.jpg?token=abc.def"})"));
    const QUrl url = run(f.client->storage().createSignedUrl("photos", "ORG/a b.jpg", 3600));
    EXPECT_EQ(url.toEncoded(), f.server.url().toEncoded() +
                                   "/storage/v1/object/sign/photos/ORG/a%20b.jpg?token=abc.def");
    const RecordedRequest& r = f.server.requests.at(0);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/storage/v1/object/sign/photos/ORG/a%20b.jpg");
    EXPECT_EQ(r.body, R"({"expiresIn":3600})");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
}

TEST(StorageClient, RemovalSendsPrefixes) {
    ClientFixture f;
    f.server.enqueue(ScriptedReply::json(200, R"([{"name":"a.jpg"},{"name":"c d.png"}])"));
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
