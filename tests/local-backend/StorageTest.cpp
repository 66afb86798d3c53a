// Object storage over HTTP: multipart upload, signed download addresses,
// removal, the size cap and path checks.

#include "Helpers.h"

#include "Limits.h"
#include "support/SuperuserSql.h"

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

// Each test gets a new signed-up owner and that owner's workspace. The helpers act on the "photos"
// bucket as the owner, unless another account is passed by pointer.
class Storage : public ::testing::Test {
protected:
    // Runs before every test, so no test sees another test's account or objects. The org returned
    // by createWorkspace is the first segment of every key.
    void SetUp() override {
        owner = TestBackend::signUp("storage");
        org = createWorkspace(owner);
    }

    // Builds org/asset/<UUID>/<UUID>-name from upper-case UUIDs without braces, so each call gives
    // a key no earlier upload used. With an empty name the path ends in '-'.
    QString newPath(const QString& name) const {
        return org + "/asset/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
               '/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + '-' + name;
    }

    // Percent-encodes everything but '/', so separators stay path segments while spaces and
    // non-ASCII bytes become escapes; "Front Door.JPG" becomes "Front%20Door.JPG".
    static QString encoded(const QString& path) {
        return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    }

    // rawPath goes into the address unchanged, so callers encode it first. The cacheControl
    // argument goes to multipartUpload, while the request's own Cache-Control header stays
    // max-age=3600. With x-upsert false, a second upload to the same key is refused with 409.
    HttpReply upload(const QString& rawPath, const QByteArray& data,
                     const QByteArray& contentType = "image/jpeg", const TestAccount* as_ = nullptr,
                     const QByteArray& cacheControl = "3600") {
        // A fresh boundary per request, prefixed so it differs from payload text such as the
        // "--not-a-boundary" bytes uploaded below.
        const QByteArray boundary = "----tw" + QUuid::createUuid().toByteArray(QUuid::Id128);
        return TestBackend::request(
            "POST", "/storage/v1/object/photos/" + rawPath,
            TestBackend::multipartUpload(boundary, data, contentType, "file", cacheControl),
            as(as_ ? *as_ : owner, {{"Content-Type", "multipart/form-data; boundary=" + boundary},
                                    {"x-upsert", "false"},
                                    {"Cache-Control", "max-age=3600"}}));
    }

    // Sends expiresIn as a JSON number. The reply's signedURL is relative to /storage/v1.
    HttpReply sign(const QString& rawPath, int seconds, const TestAccount* as_ = nullptr) {
        return TestBackend::request("POST", "/storage/v1/object/sign/photos/" + rawPath,
                                    json(QJsonObject{{"expiresIn", seconds}}),
                                    as(as_ ? *as_ : owner));
    }

    // Fetches a signed address with no key and no bearer, as a browser would,
    // after encoding its path as the hosted storage's clients do.
    static HttpReply fetch(const QString& signedUrl) {
        // Splits at the last "?token=" and encodes only the part before it; the token is appended
        // as it came. "/object/sign/photos/P/Front Door.JPG?token=t" becomes GET
        // /storage/v1/object/sign/photos/P/Front%20Door.JPG?token=t. With no marker, the whole
        // string is the path and nothing follows it.
        const qsizetype query = signedUrl.lastIndexOf("?token=");
        const QString path = query < 0 ? signedUrl : signedUrl.left(query);
        const QString rest = query < 0 ? QString() : signedUrl.mid(query);
        // An empty Authorization header and ApiKey::Omit leave the token as the only credential
        // sent.
        return TestBackend::request("GET", "/storage/v1" + encoded(path) + rest, {},
                                    {{"Authorization", ""}}, tw::test::ApiKey::Omit);
    }

    // Sends a "prefixes" array. The reply is a JSON array with one entry per removed object, which
    // the tests expect to be empty when nothing was removed.
    HttpReply removeObjects(const QJsonArray& prefixes) {
        return TestBackend::request("DELETE", "/storage/v1/object/photos",
                                    json(QJsonObject{{"prefixes", prefixes}}), as(owner));
    }

    TestAccount owner;
    QString org;
};

// Both limits on either side: keys are counted in UTF-8 bytes, not characters,
// and a file exactly at the cap is still taken.
TEST_F(Storage, KeysUpTo1024BytesAndFilesUpToTheCapAreTaken) {
    // base ends in '-', and padded fills it with ASCII 'k' up to asciiBytes, so the key's UTF-8
    // size is asciiBytes plus the tail's bytes. padded(1020, ".jpg") gives 1024 bytes and
    // padded(1021, ".jpg") gives 1025. padded(1023, "é") gives 1024 characters, but since "é"
    // takes two UTF-8 bytes, that is 1025 bytes.
    const QString base = newPath(QString());
    const auto padded = [&](int asciiBytes, const QString& tail) {
        return base + QString(asciiBytes - int(base.toUtf8().size()), 'k') + tail;
    };
    const struct {
        const char* name;
        QString path;
        int status;
    } cases[] = {
        {"1024 bytes", padded(1020, ".jpg"), 200},
        {"1025 bytes", padded(1021, ".jpg"), 400},
        {"1024 characters in 1025 bytes", padded(1023, QString::fromUtf8("\u00e9")), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys are encoded before sending, so "é" travels as %C3%A9. The expected statuses hold
        // only if the limit is applied to the decoded bytes.
        const HttpReply r = upload(encoded(c.path), "kkk");
        EXPECT_EQ(r.status, c.status) << describe(r).toStdString();
    }

    // Exactly kUploadCapBytes is accepted. StrangersCanNeitherUploadNorSignAndTheSizeCapHolds
    // checks that one byte more gives 413.
    const HttpReply atCap =
        upload(encoded(newPath("cap.jpg")), QByteArray(tw::limits::kUploadCapBytes, 'x'));
    EXPECT_EQ(atCap.status, 200) << describe(atCap).toStdString();
}

} // namespace

TEST_F(Storage, UploadSignDownloadAndRemove) {
    // A space and an upper-case extension check that the stored key is the decoded path with its
    // case kept.
    const QString path = newPath("Front Door.JPG");
    // Sized from the literal itself: it holds a NUL, so its length cannot be
    // read off the text.
    static const char raw[] = "\xff\xd8\xff\xe0 binary \0 bytes \r\n--not-a-boundary";
    // The minus one drops the terminating NUL that sizeof counts. The bytes include a NUL, CR LF
    // and boundary-like text, so the multipart body must be cut by the real boundary only.
    const QByteArray data(raw, sizeof(raw) - 1);

    const HttpReply stored = upload(encoded(path), data);
    ASSERT_EQ(stored.status, 200) << describe(stored).toStdString();
    // The Key is the bucket followed by the decoded path, not the encoded form sent.
    EXPECT_EQ(stored.object().value("Key").toString(), "photos/" + path);
    EXPECT_FALSE(QUuid::fromString(stored.object().value("Id").toString()).isNull());

    // With x-upsert false, the same key cannot be overwritten. The refusal uses the hosted error
    // shape, with statusCode as a string.
    const HttpReply again = upload(encoded(path), "other bytes");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.object(), (QJsonObject{{"statusCode", "409"},
                                           {"error", "Duplicate"},
                                           {"message", "The resource already exists"}}));

    const HttpReply signedReply = sign(encoded(path), 600);
    ASSERT_EQ(signedReply.status, 200) << describe(signedReply).toStdString();
    // The hosted form: the path as stored, not encoded, then the token.
    const QString signedUrl = signedReply.object().value("signedURL").toString();
    // The path appears unencoded (with its space) and exactly once with a '?', so fetch's split at
    // the last "?token=" isolates the token.
    EXPECT_TRUE(signedUrl.startsWith("/object/sign/photos/" + path + "?token="))
        << signedUrl.toStdString();
    EXPECT_EQ(signedUrl.count('?'), 1);

    const HttpReply download = fetch(signedUrl);
    ASSERT_EQ(download.status, 200) << describe(download).toStdString();
    // The body comes back byte for byte, NUL included, with the type given at upload.
    EXPECT_EQ(download.body, data);
    EXPECT_EQ(download.header("Content-Type"), "image/jpeg");

    // Removal names the removed key. Afterwards the unexpired signed address gives 404, and a
    // second removal of the same key returns an empty array rather than an error.
    const HttpReply removed = removeObjects({path});
    ASSERT_EQ(removed.status, 200) << describe(removed).toStdString();
    ASSERT_EQ(removed.json().array().size(), 1);
    EXPECT_EQ(removed.json().array()[0].toObject().value("name").toString(), path);
    EXPECT_EQ(fetch(signedUrl).status, 404);
    EXPECT_EQ(removeObjects({path}).json().array().size(), 0);
}

TEST_F(Storage, EmptySegmentsAreDroppedAndTheContentTypeKept) {
    const QString path = newPath("plan.pdf");
    // A leading slash, doubled slashes around "asset" and a trailing slash must all collapse, so
    // the stored Key equals the plain newPath key.
    const HttpReply stored = upload("/" + encoded(path).replace("/asset/", "//asset//") + "/",
                                    "%PDF-1.7", "application/pdf");
    ASSERT_EQ(stored.status, 200) << describe(stored).toStdString();
    EXPECT_EQ(stored.object().value("Key").toString(), "photos/" + path);
    const HttpReply s = sign(encoded(path), 60);
    ASSERT_EQ(s.status, 200) << describe(s).toStdString();
    EXPECT_EQ(fetch(s.object().value("signedURL").toString()).header("Content-Type"),
              "application/pdf");
}

// Every misused address must be refused with 400 or 403 and a body with string statusCode and
// message, and must never return the object's bytes "aaa".
TEST_F(Storage, SignedAddressesRefuseExpiredTamperedAndRedirectedTokens) {
    const QString path = newPath("a.jpg");
    const QString other = newPath("b.jpg");
    ASSERT_EQ(upload(encoded(path), "aaa").status, 200);
    ASSERT_EQ(upload(encoded(other), "bbb").status, 200);
    const QString signedUrl = sign(encoded(path), 600).object().value("signedURL").toString();
    // Everything after the marker: the token alone.
    const QString token = signedUrl.section("?token=", 1);
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    QString tampered = token;
    // The third-last character becomes 'B' if it was 'A', and 'A' otherwise, so the token always
    // changes.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    // The url claim names the right object, but exp is one second in the past.
    const QString expired = forgeToken(
        {{"url", "photos/" + path}, {"iat", double(now - 100)}, {"exp", double(now - 1)}});
    const QString accessToken = owner.accessToken;
    struct Case {
        const char* name;
        QString url;
    };
    // "other object" moves a valid token to another key, so a token is tied to the object it was
    // signed for. "access token instead" presents the owner's login token as a download token.
    const Case cases[] = {
        {"tampered", "/object/sign/photos/" + path + "?token=" + tampered},
        {"expired", "/object/sign/photos/" + path + "?token=" + expired},
        {"other object", "/object/sign/photos/" + other + "?token=" + token},
        {"access token instead", "/object/sign/photos/" + path + "?token=" + accessToken},
        {"no token", "/object/sign/photos/" + path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r = fetch(c.url);
        EXPECT_TRUE(r.status == 400 || r.status == 403) << describe(r).toStdString();
        EXPECT_TRUE(r.object().value("statusCode").isString());
        EXPECT_TRUE(r.object().value("message").isString());
        EXPECT_NE(r.body, "aaa");
    }
    // An expiry of zero seconds is refused at signing time.
    EXPECT_EQ(sign(encoded(path), 0).status, 400);
}

// Each path climbs with "..", hides a separator as %2F or %5C, starts with an encoded slash, or
// holds a "." segment. Both the upload and the sign route must answer 400 InvalidKey.
TEST_F(Storage, PathsThatClimbOrHideSeparatorsAreRefused) {
    const QString inside = newPath("x.jpg");
    const QString paths[] = {
        org + "/../" + org + "/x.jpg",
        org + "/%2E%2E/x.jpg",
        org + "/a%2Fb.jpg",
        org + "/a%5Cb.jpg",
        "%2F" + org + "/x.jpg",
        org + "/./x.jpg",
    };
    // The paths go out as their UTF-8 bytes without encoded(), so their escapes are sent as
    // written. The same expiresIn body is used for both routes.
    const Headers headers =
        as(owner, {{"apikey", TestBackend::anonKey().toUtf8()}, {"Content-Type", "image/jpeg"}});
    for (const QString& p : paths) {
        SCOPED_TRACE(p.toStdString());
        for (const char* route :
             {"/storage/v1/object/photos/", "/storage/v1/object/sign/photos/"}) {
            const HttpReply r =
                rawRequest("POST", QByteArray(route) + p.toUtf8(), headers, R"({"expiresIn":60})");
            EXPECT_EQ(r.status, 400) << describe(r).toStdString();
            EXPECT_EQ(r.object().value("error").toString(), "InvalidKey");
        }
    }
    // One bad prefix refuses the whole batch with 400, even though "inside" is a well-formed key.
    const HttpReply removal = removeObjects({inside, org + "/../x.jpg"});
    EXPECT_EQ(removal.status, 400);
}

// A stranger gets 403 when uploading into the owner's workspace, and 404 (not 403) when signing an
// existing object. Removing that object gives an empty array, and the owner can still sign it
// afterwards, so it was left in place.
TEST_F(Storage, StrangersCanNeitherUploadNorSignAndTheSizeCapHolds) {
    const QString path = newPath("c.jpg");
    ASSERT_EQ(upload(encoded(path), "ccc").status, 200);

    const TestAccount stranger = TestBackend::signUp("stranger");
    const HttpReply foreignUpload =
        upload(encoded(newPath("d.jpg")), "ddd", "image/jpeg", &stranger);
    EXPECT_EQ(foreignUpload.status, 403) << describe(foreignUpload).toStdString();
    EXPECT_EQ(sign(encoded(path), 60, &stranger).status, 404);
    const HttpReply foreignRemoval =
        TestBackend::request("DELETE", "/storage/v1/object/photos",
                             json(QJsonObject{{"prefixes", QJsonArray{path}}}), as(stranger));
    EXPECT_EQ(foreignRemoval.json().array().size(), 0);
    EXPECT_EQ(sign(encoded(path), 60).status, 200);

    // One byte over the cap gives 413, with statusCode given as a string.
    const HttpReply large =
        upload(encoded(newPath("big.jpg")), QByteArray(tw::limits::kUploadCapBytes + 1, 'x'));
    EXPECT_EQ(large.status, 413) << describe(large).toStdString();
    EXPECT_EQ(large.object().value("statusCode").toString(), "413");
}

// What an upload stores comes back as headers of every download, so it must
// be a header value and nothing more.
TEST_F(Storage, HeaderValuesThatCouldSmuggleHeadersAreRefused) {
    // The cache lifetime must be bare decimal seconds of at most ten digits. The content type must
    // be type/subtype, with well-formed parameters, no control bytes and at most 255 bytes.
    // "application/" is 12 bytes, so 243 more give 255 and pass, while 244 more give 256 and fail.
    const struct {
        const char* name;
        QByteArray cacheControl;
        QByteArray contentType;
        int status;
    } cases[] = {
        {"line break in the cache lifetime", "3600\r\nSet-Cookie: a=b", "image/jpeg", 400},
        {"cache lifetime in another form", "max-age=3600", "image/jpeg", 400},
        {"negative cache lifetime", "-1", "image/jpeg", 400},
        {"bare CR in the content type", "3600", "image/jpeg\rSet-Cookie: a=b", 400},
        {"DEL in the content type", "3600", "image/jpeg\x7f", 400},
        {"content type without subtype", "3600", "image", 400},
        {"parameter without value", "3600", "text/plain; charset", 400},
        {"unclosed quoted parameter", "3600", "text/plain; name=\"a", 400},
        {"parameters", "3600", "text/plain; charset=utf-8", 200},
        {"quoted parameter", "60", "application/x-thing; name=\"a b;c\"", 200},
        // Both are stored and sent back with every download, so both are short.
        {"ten-digit cache lifetime", "9999999999", "image/jpeg", 200},
        {"eleven-digit cache lifetime", "10000000000", "image/jpeg", 400},
        {"content type of 255 bytes", "3600", "application/" + QByteArray(243, 'x'), 200},
        {"content type of 256 bytes", "3600", "application/" + QByteArray(244, 'x'), 400},
        {"long content type parameter", "3600", "text/plain; name=" + QByteArray(100000, 'x'), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r =
            upload(encoded(newPath("h.bin")), "data", c.contentType, nullptr, c.cacheControl);
        EXPECT_EQ(r.status, c.status) << describe(r).toStdString();
        // Every refused case shares the same 400 InvalidRequest body.
        if (c.status == 400) {
            EXPECT_EQ(r.object().value("statusCode").toString(), "400");
            EXPECT_EQ(r.object().value("error").toString(), "InvalidRequest");
        }
    }
}

TEST_F(Storage, DownloadsAreNeverSniffedOrRunAsPages) {
    const QString page = newPath("page.html");
    ASSERT_EQ(upload(encoded(page), "<script>alert(document.cookie)</script>", "text/html").status,
              200);
    // An object stored before uploads were checked, holding what is no header.
    const QString old = newPath("old.html");
    // Written straight into storage.objects, past the upload checks. The E'' strings turn \r\n
    // into real CR LF bytes in both stored header values.
    tw::test::superuserSql(
        "insert into storage.objects (bucket_id, name, content_type, cache_control, size, data) "
        "values ('photos', $1, E'text/html\\r\\nSet-Cookie: a=b', "
        "E'max-age=1\\r\\nSet-Cookie: a=b', 1, '\\x00')",
        {old});

    const struct {
        const char* name;
        QString path;
        QByteArray contentType;
    } cases[] = {
        {"uploaded page", page, "text/html"},
        {"stored before the checks", old, "application/octet-stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply s = sign(encoded(c.path), 60);
        ASSERT_EQ(s.status, 200) << describe(s).toStdString();
        const HttpReply r = fetch(s.object().value("signedURL").toString());
        ASSERT_EQ(r.status, 200) << describe(r).toStdString();
        EXPECT_EQ(r.header("Content-Type"), c.contentType);
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(r.header("Content-Security-Policy"), "sandbox; default-src 'none'");
        EXPECT_TRUE(r.header("Set-Cookie").isEmpty());
    }
}

// A file sent as the body itself carries its cache lifetime in its own
// Cache-Control header, which is stored and sent back with every download.
TEST_F(Storage, ABinaryUploadStoresOnlyAShortCacheLifetime) {
    const struct {
        const char* name;
        QByteArray header; // empty: none sent
        int status;
        QString stored;
    } cases[] = {
        {"none", {}, 200, QStringLiteral("no-cache")},
        {"max-age", "max-age=3600", 200, QStringLiteral("max-age=3600")},
        {"ten digits", "max-age=9999999999", 200, QStringLiteral("max-age=9999999999")},
        {"eleven digits", "max-age=10000000000", 400, {}},
        {"8,000 characters", "max-age=1, " + QByteArray(8000, 'x'), 400, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = newPath("binary.jpg");
        Headers headers = as(owner, {{"Content-Type", "image/jpeg"}});
        if (!c.header.isEmpty())
            headers.append({"Cache-Control", c.header});
        const HttpReply r = TestBackend::request(
            "POST", "/storage/v1/object/photos/" + encoded(path), "jpeg bytes", headers);
        EXPECT_EQ(r.status, c.status) << describe(r).toStdString();
        // The stored value is read from the table itself, since the upload reply does not show it.
        const QStringList stored = tw::test::superuserSql(
            "select cache_control from storage.objects where name = $1", {path});
        EXPECT_EQ(stored, c.stored.isEmpty() ? QStringList() : QStringList{c.stored});
    }
}

// A signed address that leaks must stop working some day: one year at most.
TEST_F(Storage, SignedAddressesLiveAtMostAYear) {
    // 31536000 seconds is 365 × 86400, the largest accepted value. The body is built as raw text,
    // so "1.5" and 9007199254740992 reach the server's parser as written rather than through
    // QJsonObject.
    const QString path = newPath("year.jpg");
    ASSERT_EQ(upload(encoded(path), "yyy").status, 200);
    const struct {
        const char* name;
        QByteArray expiresIn;
        int status;
    } cases[] = {
        {"one second", "1", 200},
        {"one year", "31536000", 200},
        {"a year and a second", "31536001", 400},
        {"2^53 seconds", "9007199254740992", 400},
        {"zero", "0", 400},
        {"a fraction", "1.5", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r =
            TestBackend::request("POST", "/storage/v1/object/sign/photos/" + encoded(path),
                                 "{\"expiresIn\":" + c.expiresIn + "}", as(owner));
        EXPECT_EQ(r.status, c.status) << describe(r).toStdString();
    }
}
