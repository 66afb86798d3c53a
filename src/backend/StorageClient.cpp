/*
 * Builds the storage requests for upload, signed address and removal, and sends each through
 * `execute`. `execute` adds a JSON content type to a body that has none, sets the bearer from the
 * auth client, and turns any non-2xx reply into a storage error. Object names go into the route
 * encoded segment by segment. Replies are decoded mainly to check their shape: only the signed
 * token query is kept.
 */
#include "backend/StorageClient.h"

#include "backend/AuthClient.h"
#include "backend/BackendErrors.h"
#include "backend/RequestErrors.h"
#include "models/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

struct UploadReply {
    // The fields are read only for `JsonReader` to check them; their values are dropped.
    static UploadReply fromJson(const JsonReader& reader) {
        reader.string("Key"_L1);
        reader.string("Id"_L1);
        return {};
    }
};

// Only the token query of the answer is used. The hosted storage answers with
// the object's path as stored, not encoded, so a "?" or "#" in a name can stand
// before the query; the token itself never holds a "?", so the query opens at
// the last "?token=".
struct SignedUrlReply {
    QByteArray tokenQuery;
    static SignedUrlReply fromJson(const JsonReader& reader) {
        const QByteArray signedUrl = reader.string("signedURL"_L1).toUtf8();
        // For "/object/sign/b/a?b.png?token=XYZ", the last "?token=" is found and `mid(start + 1)`
        // keeps "token=XYZ".
        const qsizetype start = signedUrl.lastIndexOf("?token=");
        if (start < 0)
            throw DecodingError(DecodingError::Kind::DataCorrupted, {u"signedURL"_s},
                                u"The signed address carries no token."_s);
        return {signedUrl.mid(start + 1)};
    }
};

struct RemovedObject {
    static RemovedObject fromJson(const JsonReader& reader) {
        reader.string("name"_L1);
        return {};
    }
};

// A quoted multipart parameter must not end early or start a new header line.
QByteArray quotedParameter(const QString& text) {
    QByteArray out = text.toUtf8();
    // A name a"b becomes a%22b, so it cannot close the quoted filename early.
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

// "<bucket>/<path>" with every segment encoded: how the object routes name an object.
QByteArray objectKey(const QString& bucket, const QString& path) {
    // The bucket and path are encoded apart and joined by a literal "/". Bucket "my docs" with
    // path "a#1/b" gives "my%20docs/a%231/b".
    return http::encodePath(bucket) + "/" + http::encodePath(path);
}

} // namespace

StorageClient::StorageClient(HttpClient& http, QUrl storageBase, AuthClient& auth)
    : m_http(http), m_base(std::move(storageBase)), m_auth(auth) {}

QString StorageClient::cleanPath(const QString& path) {
    // Empty segments are dropped, so "//a//b/" becomes "a/b".
    return path.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

QByteArray StorageClient::multipartBody(const QByteArray& boundary, const QString& fileName,
                                        const QByteArray& data, const QString& contentType) {
    QByteArray body;
    body.reserve(data.size() + 512);
    // The form holds a "cacheControl" field of 3600, then the file part under an empty field name,
    // then the closing boundary. The 512 bytes reserved cover these header lines.
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n";
    body += "3600\r\n";
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"\"; filename=\"" + quotedParameter(fileName) +
            "\"\r\n";
    body += "Content-Type: " + quotedParameter(contentType) + "\r\n\r\n";
    body += data;
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

QCoro::Task<void> StorageClient::upload(const QString& bucket, const QString& path, QByteArray data,
                                        const QString& contentType) {
    const QString cleaned = cleanPath(path);
    // The file name is the last segment, so "docs/x.png" gives "x.png".
    const QString fileName = cleaned.section(u'/', -1);
    // A fresh UUID in each boundary makes it unlikely that the file bytes contain the delimiter.
    const QByteArray boundary = "ternwhistle-" + QUuid::createUuid().toByteArray(QUuid::Id128);

    HttpRequest request{"POST", http::buildUrl(m_base, "object/" + objectKey(bucket, cleaned)),
                        m_http.commonHeaders(),
                        multipartBody(boundary, fileName, data, contentType)};
    // The body already holds the bytes, so this drops the coroutine's own reference for the length
    // of the upload.
    data.clear();
    // Asks the storage service not to overwrite an existing object.
    request.setHeader("x-upsert", "false");
    request.setHeader("Cache-Control", "max-age=3600");
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    const QByteArray reply = co_await execute(std::move(request));
    json::decodeObject<UploadReply>(reply);
}

QCoro::Task<QUrl> StorageClient::createSignedUrl(const QString& bucket, const QString& path,
                                                 int expiresInSeconds) {
    HttpRequest request{"POST", http::buildUrl(m_base, "object/sign/" + objectKey(bucket, path)),
                        m_http.commonHeaders(),
                        http::jsonBody({{"expiresIn"_L1, expiresInSeconds}})};
    const QByteArray replyBody = co_await execute(std::move(request));
    const auto reply = json::decodeObject<SignedUrlReply>(replyBody);
    // The path is the one asked for, encoded as every storage request encodes
    // it, whether the answer gave it raw or encoded.
    co_return http::buildUrl(m_base,
                             "object/sign/" + objectKey(bucket, path) + '?' + reply.tokenQuery);
}

QCoro::Task<void> StorageClient::remove(const QString& bucket, const QStringList& paths) {
    // The route names only the bucket. The object paths travel unencoded as "prefixes" in the JSON
    // body.
    HttpRequest request{"DELETE", http::buildUrl(m_base, "object/" + http::encodePath(bucket)),
                        m_http.commonHeaders(),
                        http::jsonBody({{"prefixes"_L1, QJsonArray::fromStringList(paths)}})};
    const QByteArray reply = co_await execute(std::move(request));
    json::decodeList<RemovedObject>(reply);
}

QCoro::Task<QByteArray> StorageClient::execute(HttpRequest request) {
    // An upload sets its own multipart type beforehand, so this JSON default applies only to the
    // other requests.
    if (request.body && !request.hasHeader("Content-Type"))
        request.setHeader("Content-Type", "application/json");
    // The bearer is fetched just before sending, after any earlier awaits in the caller.
    const QByteArray bearer = co_await m_auth.bearerForRequest();
    request.setHeader("Authorization", bearer);
    const HttpResponse response = co_await m_http.send(request);
    // Any status outside 200–299 becomes a `StorageError`, or an `HttpError` when the body has no
    // text "message".
    if (!response.isSuccess())
        std::rethrow_exception(backend_errors::storageError(response));
    co_return response.body;
}
