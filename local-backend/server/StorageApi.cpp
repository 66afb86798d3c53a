/*
 * Serves the object routes of the storage API from rows of storage.objects. handle splits the path
 * into bucket and key, decodes and checks the key, and sends POSTs to upload or sign and a
 * key-less DELETE to remove. upload, sign and remove touch storage.objects through runAsCaller, so
 * the table's row rules decide what each caller may write, see or delete; bucket lookups use the
 * server's own connection rights. A signed download is checked by download alone, through the
 * token's url claim, and its body is read from the database lazily in pieces by objectSource. Any
 * PgError raised on the way is turned into a storage-style JSON error by storagePgError.
 */
#include "StorageApi.h"

#include "Backend.h"
#include "Jwt.h"
#include "Multipart.h"
#include "storage/ObjectHeaders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lb {

namespace {

// Counted in UTF-8 bytes of the joined key, not in characters.
constexpr int kMaxKeyBytes = 1024;
// A signed address outlives no year: a leaked one must stop working some day.
constexpr qint64 kMaxSignedUrlSeconds = 365LL * 24 * 3600;

// A segment is refused when it could move the key up or sideways in a path ("." or ".."), hide a
// separator ('/' or '\\') or be cut short by a NUL.
bool segmentAllowed(const QString& s) {
    return s != QLatin1String(".") && s != QLatin1String("..") && !s.contains('/') &&
           !s.contains('\\') && !s.contains(QChar(0));
}

HttpResponse invalidKey(const QString& key) {
    return StorageApi::error(400, QStringLiteral("InvalidKey"),
                             QStringLiteral("Invalid key: %1").arg(key));
}

// Maps SQLSTATE classes to storage errors: 23505 (unique violation, an existing object without
// upsert) is 409, 42501 (insufficient privilege, as row rules refuse) is 403, other data (22) and
// constraint (23) errors are 400 with the database's message, and anything else is a bare 500 that
// leaks no detail.
HttpResponse storagePgError(const PgError& e) {
    if (e.sqlState == "23505")
        return StorageApi::error(409, QStringLiteral("Duplicate"),
                                 QStringLiteral("The resource already exists"));
    if (e.sqlState == "42501")
        return StorageApi::error(403, QStringLiteral("Unauthorized"), e.message);
    if (e.sqlState.startsWith("22") || e.sqlState.startsWith("23"))
        return StorageApi::error(400, QStringLiteral("InvalidRequest"), e.message);
    return StorageApi::error(500, QStringLiteral("internal"),
                             QStringLiteral("Internal Server Error"));
}

// Joins the non-empty segments into a key; refuses a bad segment and an empty
// or overlong key.
bool keyFromSegments(const QStringList& segments, QString& key) {
    // Empty segments are skipped, so "a//b/" becomes "a/b", while one bad segment refuses the
    // whole key.
    QStringList kept;
    for (const QString& segment : segments) {
        if (segment.isEmpty())
            continue;
        if (!segmentAllowed(segment))
            return false;
        kept.append(segment);
    }
    key = kept.join('/');
    // A key of only slashes joins to empty and is refused here, as is one over 1024 bytes.
    return !key.isEmpty() && key.toUtf8().size() <= kMaxKeyBytes;
}

// An object's data read a piece at a time, each from the version of the
// object whose length was announced: a piece of a replaced object would
// splice two files into one.
std::shared_ptr<const BodySource> objectSource(const QByteArray& id, const QByteArray& version,
                                               qint64 length) {
    auto source = std::make_shared<BodySource>();
    source->length = length;
    // The lambda keeps copies of id and version, so it stays usable after the response that holds
    // the source has left this function.
    source->read = [id, version](RequestHandler& handler, qint64 offset,
                                 qint64 bytes) -> std::optional<QByteArray> {
        // Only a Backend handler owns the database connection; any other handler gets no data.
        auto* backend = dynamic_cast<Backend*>(&handler);
        if (!backend)
            return std::nullopt;
        // SQL substring counts from 1, hence offset + 1: offset 0 with bytes 65536 reads "from 1
        // for 65536". The xmin match means an object updated after the head was built no longer
        // matches, so the read gives no piece rather than bytes of the newer version.
        const PgResult piece =
            backend->db().execBinary("select substring(data from $3 for $4) from storage.objects "
                                     "where id = $1 and xmin = $2::xid",
                                     {PgParam::utf8(id), PgParam::utf8(version),
                                      PgParam::utf8(QByteArray::number(offset + 1)),
                                      PgParam::utf8(QByteArray::number(bytes))});
        // No row means the object was removed or replaced since the length was announced.
        if (piece.rows() == 0 || piece.isNull(0, 0))
            return std::nullopt;
        return piece.bytes(0, 0);
    };
    return source;
}

} // namespace

// Splitting on '/' lets a key taken from a JSON body pass through the same segment checks as one
// taken from a URL path.
bool normalizeObjectKey(const QString& key, QString& normalized) {
    return keyFromSegments(key.split('/'), normalized);
}

bool decodeObjectKey(const QList<QByteArray>& rawSegments, QString& key) {
    QStringList segments;
    for (const QByteArray& raw : rawSegments) {
        if (raw.isEmpty())
            continue;
        const QString segment = QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
        // Only segments empty as sent are skipped. A decoded "/" would let one
        // segment pose as several; the segment check refuses it rather than split.
        if (segment.isEmpty())
            return false;
        segments.append(segment);
    }
    return keyFromSegments(segments, key);
}

// statusCode is sent as a string, as in the hosted storage's error bodies.
HttpResponse StorageApi::error(int status, const QString& error, const QString& message) {
    return HttpResponse::json(status, QJsonObject{{"statusCode", QString::number(status)},
                                                  {"error", error},
                                                  {"message", message}});
}

HttpResponse StorageApi::objectTooLarge() {
    return error(413, QStringLiteral("Payload too large"),
                 QStringLiteral("The object exceeded the maximum allowed size"));
}

bool StorageApi::isSignedDownload(const HttpRequest& request,
                                  const QList<QByteArray>& rawSegments) {
    // Path form is object/sign/<bucket>/<key...>; at least three segments guarantees that download
    // can read the bucket at index 2.
    return (request.method == "GET" || request.method == "HEAD") && rawSegments.size() >= 3 &&
           rawSegments[0] == "object" && rawSegments[1] == "sign";
}

HttpResponse StorageApi::handle(const HttpRequest& request, const QList<QByteArray>& segs,
                                const Caller& caller) {
    try {
        // Two shapes: object/<bucket>/<key...> and object/sign/<bucket>/<key...>; bucketAt picks
        // where the bucket sits in each.
        if (segs.size() >= 2 && segs[0] == "object") {
            const bool signing = segs[1] == "sign";
            const int bucketAt = signing ? 2 : 1;
            // Catches "object/sign" with no bucket segment.
            if (segs.size() <= bucketAt)
                return error(404, QStringLiteral("not_found"), QStringLiteral("Route not found"));
            const QString bucket =
                QString::fromUtf8(QByteArray::fromPercentEncoding(segs[bucketAt]));
            const QList<QByteArray> keySegments = segs.mid(bucketAt + 1);
            // A DELETE with keys in its body, not its path, removes several objects at once.
            if (!signing && request.method == "DELETE" && keySegments.isEmpty())
                return remove(request, bucket, caller);
            if (request.method == "POST") {
                QString key;
                // The refused key is echoed back still percent-encoded, as it arrived.
                if (!decodeObjectKey(keySegments, key))
                    return invalidKey(QString::fromUtf8(keySegments.join('/')));
                return signing ? sign(request, bucket, key, caller)
                               : upload(request, bucket, key, caller);
            }
        }
        return error(404, QStringLiteral("not_found"), QStringLiteral("Route not found"));
    } catch (const PgError& e) {
        return storagePgError(e);
    }
}

std::optional<HttpResponse> StorageApi::refuseBeforeBody(const HttpRequest& head,
                                                         const QList<QByteArray>& segs) {
    // Only plain uploads (object/<bucket>/<key...>) are screened; signing needs the body anyway
    // and a missing bucket there shows up as a missing object.
    if (head.method != "POST" || segs.size() < 3 || segs[0] != "object" || segs[1] == "sign")
        return std::nullopt;
    // Read with the server's own rights, as the upload itself reads it.
    const PgResult b = backend_.db().exec(
        "select 1 from storage.buckets where id = $1",
        {PgParam::text(QString::fromUtf8(QByteArray::fromPercentEncoding(segs[1])))});
    // Refusing here spares receiving a body that could never be stored.
    if (b.rows() == 0)
        return error(404, QStringLiteral("Bucket not found"), QStringLiteral("Bucket not found"));
    return std::nullopt;
}

HttpResponse StorageApi::upload(const HttpRequest& request, const QString& bucket,
                                const QString& key, const Caller& caller) {
    QByteArray data;
    QByteArray contentType;
    QByteArray cacheControl = request.header("cache-control").trimmed();
    const QByteArray requestType = request.header("content-type");
    // Compared trimmed and in lower case, so "Multipart/Form-Data" is read as a form too.
    if (requestType.trimmed().toLower().startsWith("multipart/")) {
        const auto parts = parseMultipart(requestType, request.body);
        if (!parts)
            return error(400, QStringLiteral("InvalidRequest"),
                         QStringLiteral("The multipart body could not be read"));
        const FormPart* file = nullptr;
        // The first unnamed part or part with a file name is the file; later ones are ignored. A
        // cacheControl field may come before or after it and turns seconds into a header value, so
        // "3600" becomes "max-age=3600".
        for (const FormPart& p : *parts) {
            if (p.name == "cacheControl") {
                if (!isCacheSeconds(p.data))
                    return error(
                        400, QStringLiteral("InvalidRequest"),
                        QStringLiteral("cacheControl must be a whole number of seconds, at "
                                       "most 10 digits"));
                cacheControl = "max-age=" + p.data;
            } else if (!file && (p.name.isEmpty() || p.hasFileName)) {
                file = &p;
            }
        }
        if (!file)
            return error(400, QStringLiteral("InvalidRequest"),
                         QStringLiteral("No file was found in the form"));
        data = file->data;
        contentType = file->contentType;
    } else {
        // A body that is not a form is the object itself, typed by the request's own header.
        data = request.body;
        contentType = requestType;
    }
    contentType = contentType.trimmed();
    if (contentType.isEmpty())
        contentType = "text/plain;charset=UTF-8";
    if (cacheControl.isEmpty())
        cacheControl = "no-cache";
    // Both go back out as headers of every download of the object.
    if (!isMediaType(contentType))
        return error(400, QStringLiteral("InvalidRequest"),
                     QStringLiteral("The content type is not a valid media type"));
    if (!isCacheControl(cacheControl))
        return error(400, QStringLiteral("InvalidRequest"),
                     QStringLiteral("The cache control value is not valid"));
    // Only the exact word "true", in any case, asks to replace an existing object.
    const bool upsert = request.header("x-upsert").trimmed().toLower() == "true";

    PgConnection& db = backend_.db();
    // The bucket and its limit are read with the server's own rights; the
    // object itself is written as the caller.
    const PgResult b = db.exec("select file_size_limit from storage.buckets where id = $1",
                               {PgParam::text(bucket)});
    if (b.rows() == 0)
        return error(404, QStringLiteral("Bucket not found"), QStringLiteral("Bucket not found"));
    // The smaller of the server-wide and the bucket's limit wins: with 50 MB server-wide and a
    // bucket limit of 1 MB, a 2 MB file is refused with 413. A null bucket limit leaves the
    // server's limit alone.
    qint64 limit = backend_.settings().uploadLimit;
    if (!b.isNull(0, 0))
        limit = std::min(limit, b.text(0, 0).toLongLong());
    if (data.size() > limit)
        return objectTooLarge();

    // Without upsert, a second upload of the same bucket and name fails on the unique key, which
    // handle's catch answers with 409.
    const QByteArray conflict =
        upsert ? " on conflict (bucket_id, name) do update set owner = excluded.owner, "
                 "content_type = excluded.content_type, cache_control = excluded.cache_control, "
                 "size = excluded.size, data = excluded.data, updated_at = now()"
               : "";
    // nullif turns an empty caller id (no signed-in user) into a null owner rather than an invalid
    // uuid.
    const PgResult r =
        runAsCaller(db, caller,
                    "insert into storage.objects (bucket_id, name, owner, content_type, "
                    "cache_control, size, data) values ($1, $2, nullif($3, '')::uuid, $4, $5, $6, "
                    "$7)" +
                        conflict + " returning id",
                    {PgParam::text(bucket), PgParam::text(key), PgParam::text(caller.userId),
                     PgParam::utf8(contentType), PgParam::utf8(cacheControl),
                     PgParam::typed(QByteArray::number(data.size()), 20), PgParam::bytes(data)})
            .at(1);
    // The Key reported is bucket and key joined, as stored, not percent-encoded.
    return HttpResponse::json(200, QJsonObject{{"Key", bucket + '/' + key}, {"Id", r.text(0, 0)}});
}

HttpResponse StorageApi::sign(const HttpRequest& request, const QString& bucket, const QString& key,
                              const Caller& caller) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    const QJsonValue expiresIn = doc.object().value("expiresIn");
    // -1 as the fallback falls below the lower bound, so a missing expiresIn fails the check
    // below.
    const double seconds = expiresIn.toDouble(-1);
    // The last test refuses fractions: for 1.5, qint64 gives 1 and 1 differs from 1.5. A year is
    // 31536000 seconds.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject() || !expiresIn.isDouble() ||
        seconds < 1 || seconds > double(kMaxSignedUrlSeconds) || seconds != double(qint64(seconds)))
        return error(400, QStringLiteral("InvalidRequest"),
                     QStringLiteral("expiresIn must be a whole number of seconds from 1 to %1 "
                                    "(one year)")
                         .arg(kMaxSignedUrlSeconds));

    // Looked up as the caller, so an object the row rules hide from them answers 404 just as a
    // missing one does and no address is signed for it.
    const PgResult r =
        runAsCaller(backend_.db(), caller,
                    "select 1 from storage.objects where bucket_id = $1 and name = $2",
                    {PgParam::text(bucket), PgParam::text(key)})
            .at(1);
    if (r.rows() == 0)
        return error(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    const qint64 now = backend_.now();
    // The url claim binds the token to this one object; download compares it with the path it is
    // used on.
    const QByteArray token = jwt::sign(
        {{"url", bucket + '/' + key}, {"iat", double(now)}, {"exp", double(now + qint64(seconds))}},
        backend_.jwtSecret());
    // The hosted storage's form: the path as stored, not encoded; its clients
    // encode it themselves before use.
    const QByteArray url = "/object/sign/" + (bucket + '/' + key).toUtf8() + "?token=" + token;
    return HttpResponse::json(200, QJsonObject{{"signedURL", QString::fromUtf8(url)}});
}

// Reached without a bearer or key: the token is the only proof, so the object row is then read
// with the server's own rights.
HttpResponse StorageApi::download(const HttpRequest& request, const QList<QByteArray>& segs) {
    try {
        // segs[0] and segs[1] are "object" and "sign", as isSignedDownload checked before this is
        // called.
        const QString bucket = QString::fromUtf8(QByteArray::fromPercentEncoding(segs[2]));
        QString key;
        if (!decodeObjectKey(segs.mid(3), key))
            return invalidKey(QString::fromUtf8(segs.mid(3).join('/')));
        if (!request.hasQuery("token"))
            return error(400, QStringLiteral("InvalidRequest"),
                         QStringLiteral("querystring must have required property 'token'"));
        const jwt::Verified v =
            jwt::verify(request.queryValue("token").toUtf8(), backend_.jwtSecret(), backend_.now());
        // An expired token gets its own message; any other failure reads as a bad signature.
        if (v.check == jwt::Check::Expired)
            return error(400, QStringLiteral("InvalidJWT"), QStringLiteral("jwt expired"));
        if (v.check != jwt::Check::Valid)
            return error(400, QStringLiteral("InvalidJWT"), QStringLiteral("invalid signature"));
        // A token signed for another object, even in the same bucket, is refused here.
        if (v.claims.value("url").toString() != bucket + '/' + key)
            return error(400, QStringLiteral("InvalidSignature"),
                         QStringLiteral("The url do not match the signature"));
        // id, xmin and the byte length feed objectSource, which streams the data later in pieces
        // instead of loading it into the reply at once.
        const PgResult r = backend_.db().exec(
            "select content_type, cache_control, id, xmin::text, octet_length(data) "
            "from storage.objects where bucket_id = $1 and name = $2",
            {PgParam::text(bucket), PgParam::text(key)});
        if (r.rows() == 0)
            return error(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
        HttpResponse resp;
        resp.status = 200;
        // Objects stored before uploads were checked may hold values that are
        // no header; they are left out rather than sent.
        const QByteArray contentType = r.isNull(0, 0) ? QByteArray() : r.bytes(0, 0);
        // A stored type that is no media type is served as application/octet-stream.
        resp.headers.append({"Content-Type", isMediaType(contentType)
                                                 ? contentType
                                                 : QByteArray("application/octet-stream")});
        if (!r.isNull(0, 1) && isPlainFieldValue(r.bytes(0, 1)))
            resp.headers.append({"Cache-Control", r.bytes(0, 1)});
        addObjectSafetyHeaders(resp);
        // The length is announced now; a replaced object then yields no piece instead of a mix of
        // two versions.
        resp.source = objectSource(r.bytes(0, 2), r.bytes(0, 3), r.text(0, 4).toLongLong());
        return resp;
    } catch (const PgError& e) {
        return storagePgError(e);
    }
}

HttpResponse StorageApi::remove(const HttpRequest& request, const QString& bucket,
                                const Caller& caller) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    const QJsonValue prefixes = doc.object().value("prefixes");
    // An empty array is refused, so a DELETE always names at least one object.
    if (parseError.error != QJsonParseError::NoError || !prefixes.isArray() ||
        prefixes.toArray().isEmpty())
        return error(400, QStringLiteral("InvalidRequest"),
                     QStringLiteral("body/prefixes must be a non-empty array of object paths"));
    QJsonArray keys;
    for (const QJsonValue& v : prefixes.toArray()) {
        QString key;
        // Each path is normalized the way upload keys are, so "a//b" removes the object stored as
        // "a/b"; the first bad entry refuses the whole request and nothing is deleted.
        if (!v.isString() || !normalizeObjectKey(v.toString(), key))
            return invalidKey(v.toString());
        keys.append(key);
    }
    // Deleted as the caller, so the row rules drop objects the caller may not remove; those and
    // unknown names are simply absent from the reply. json_agg over no rows gives null, hence
    // coalesce to an empty array.
    const PgResult r =
        runAsCaller(
            backend_.db(), caller,
            "with _w as (delete from storage.objects where bucket_id = $1 and name in "
            "(select json_array_elements_text($2::json)) returning *) "
            "select coalesce(json_agg(json_build_object('name', name, 'id', id, 'bucket_id', "
            "bucket_id, 'owner', owner, 'created_at', created_at, 'updated_at', updated_at, "
            "'metadata', json_build_object('size', size, 'mimetype', content_type, 'cacheControl', "
            "cache_control))), '[]')::text from _w",
            {PgParam::text(bucket),
             PgParam::utf8(QJsonDocument(keys).toJson(QJsonDocument::Compact))})
            .at(1);
    return HttpResponse::rawJson(200, r.bytes(0, 0));
}

} // namespace lb
