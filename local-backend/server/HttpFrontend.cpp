#include "HttpFrontend.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QUrl>

namespace lb {

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArray("UNKNOWN");
}

} // namespace

HttpFrontend::HttpFrontend(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), handler_(std::move(handler)) {}

bool HttpFrontend::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    HttpRequest req;
    req.method = methodName(request.method());
    const QUrl url = request.url();
    req.path = url.path(QUrl::FullyEncoded).toUtf8();
    req.query = HttpRequest::parseQuery(url.query(QUrl::FullyEncoded).toUtf8());
    req.headers = request.headers();
    req.body = request.body();

    const HttpResponse resp = handler_(req);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(resp.status));
    for (const auto& [name, value] : resp.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(resp.body.size()));
    // A HEAD reply announces the length a GET would have but carries no body:
    // the client reads none, so any bytes sent would be taken for the next reply.
    responder.writeBody(req.method == "HEAD" ? QByteArray() : resp.body);
    return true;
}

void HttpFrontend::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

} // namespace lb
