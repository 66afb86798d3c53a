#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace lb {

class ReplyStream;
class RequestHandler;

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method; // upper case
    QByteArray path;   // still percent-encoded, so "%2F" inside a segment stays distinct
    QList<std::pair<QString, QString>> query; // decoded, in order
    HeaderList headers;
    QByteArray body;
    // Where a handler that answers as it goes writes its reply; none when the
    // answer is only returned.
    std::shared_ptr<ReplyStream> replyStream;

    // Header names compare case-insensitively, as HTTP says.
    QByteArray header(const QByteArray& name) const;
    bool hasQuery(const QString& name) const;
    QString queryValue(const QString& name) const;

    static QList<std::pair<QString, QString>> parseQuery(const QByteArray& encoded);
};

// A body read piece by piece, each piece by a worker while the connection
// sends the one before: a large object is held a piece at a time, and no
// worker waits on a client that reads slowly.
struct BodySource {
    qint64 length = 0;
    // Up to `bytes` bytes from `offset`; no value when the body can no longer
    // be read as it began (changed or removed since).
    std::function<std::optional<QByteArray>(RequestHandler& handler, qint64 offset, qint64 bytes)>
        read;
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    // When set, the body comes from here instead, announced at its length.
    std::shared_ptr<const BodySource> source;

    static HttpResponse json(int status, const QJsonObject& object);
    static HttpResponse rawJson(int status, QByteArray body);
    static HttpResponse empty(int status);
    HttpResponse& withHeader(QByteArray name, QByteArray value);
};

} // namespace lb
