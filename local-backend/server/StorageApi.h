#pragma once

#include "Caller.h"
#include "Http.h"

#include <QStringList>

#include <optional>

namespace lb {

class Backend;

// Object storage in PostgreSQL: uploads, signed download addresses and
// removal, each decided by the row rules on storage.objects.
class StorageApi {
public:
    explicit StorageApi(Backend& backend) : backend_(backend) {}

    // A signed download carries its own proof and needs no key or bearer.
    static bool isSignedDownload(const HttpRequest& request, const QList<QByteArray>& rawSegments);
    HttpResponse download(const HttpRequest& request, const QList<QByteArray>& rawSegments);
    HttpResponse handle(const HttpRequest& request, const QList<QByteArray>& rawSegments,
                        const Caller& caller);

    // An upload's refusal that needs no body: its bucket does not exist.
    std::optional<HttpResponse> refuseBeforeBody(const HttpRequest& head,
                                                 const QList<QByteArray>& rawSegments);

    static HttpResponse error(int status, const QString& error, const QString& message);
    static HttpResponse objectTooLarge();

private:
    HttpResponse upload(const HttpRequest& request, const QString& bucket, const QString& key,
                        const Caller& caller);
    HttpResponse sign(const HttpRequest& request, const QString& bucket, const QString& key,
                      const Caller& caller);
    HttpResponse remove(const HttpRequest& request, const QString& bucket, const Caller& caller);

    Backend& backend_;
};

// Decodes object-key segments: empty ones are dropped; "." / ".." and segments
// hiding a separator are refused. Returns false when the key is unusable.
bool decodeObjectKey(const QList<QByteArray>& rawSegments, QString& key);
bool normalizeObjectKey(const QString& key, QString& normalized);

} // namespace lb
