#include "HttpConnection.h"

#include "Limits.h"

#include <QTcpSocket>
#include <QUrl>

#include <sys/socket.h>

namespace lb {

namespace {

// How long a refused client may go on sending before the connection is cut.
constexpr int kLingerMs = 5000;
// A chunk-size line is a hex number and optional extensions.
constexpr qsizetype kChunkLineCap = 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

HttpResponse plainError(int status, const QByteArray& message) {
    return HttpResponse::json(status, QJsonObject{{"message", QString::fromUtf8(message)}});
}

bool headerHasToken(const QByteArray& value, const QByteArray& token) {
    for (const QByteArray& part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "<digits>" only: a sign, blanks or a list would let two readers of the same
// head disagree on where the body ends.
bool parseLength(const QByteArray& text, qint64& length) {
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    length = text.toLongLong();
    return true;
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, Handler handler, IntakeLimits limits)
    : socket_(socket), handler_(std::move(handler)), limits_(limits) {
    socket_->setParent(this);
    // Replies are written whole; holding back a small one only adds latency.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    stalled_.setSingleShot(true);
    stalled_.setInterval(limits_.stalledRequestMs);
    linger_.setSingleShot(true);
    linger_.setInterval(kLingerMs);
    connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(&stalled_, &QTimer::timeout, this, [this] {
        refuse(plainError(408, "The request was not completed in time"));
    });
    connect(&linger_, &QTimer::timeout, socket_, &QTcpSocket::abort);
    // Bytes that came with the connection do not announce themselves again.
    if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::onReadyRead, Qt::QueuedConnection);
}

void HttpConnection::onReadyRead() {
    if (stage_ == Stage::Closing) {
        socket_->readAll(); // dropped unread
        return;
    }
    buffer_ += socket_->readAll();
    while (step()) {
    }
    // Waiting in the middle of a request: it must go on arriving.
    if (stage_ != Stage::Closing && (stage_ != Stage::Head || !buffer_.isEmpty()))
        stalled_.start();
    else
        stalled_.stop();
}

bool HttpConnection::step() {
    switch (stage_) {
    case Stage::Head: return readHead();
    case Stage::Body: return readBody();
    case Stage::ChunkSize: return readChunkSize();
    case Stage::ChunkData: return readChunkData();
    case Stage::ChunkEnd: return readChunkEnd();
    case Stage::Trailers: return readTrailers();
    case Stage::Closing: return false;
    }
    return false;
}

bool HttpConnection::readHead() {
    // Blank lines before a request are allowed and skipped.
    while (buffer_.startsWith("\r\n"))
        buffer_.remove(0, 2);
    const qsizetype end = buffer_.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer_.size() > tw::limits::kRequestHeadCapBytes)
            refuse(plainError(431, "The request head is too large"));
        return false;
    }
    if (end > tw::limits::kRequestHeadCapBytes) {
        refuse(plainError(431, "The request head is too large"));
        return false;
    }
    const QList<QByteArray> lines = buffer_.left(end).split('\n');
    buffer_.remove(0, end + 4);

    const QList<QByteArray> requestLine = lines[0].trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.") ||
        !requestLine[1].startsWith('/')) {
        refuse(plainError(400, "Malformed request line"));
        return false;
    }
    request_ = HttpRequest{};
    request_.method = requestLine[0].toUpper();
    const QByteArray target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    QUrl url;
    url.setPath(QString::fromUtf8(question < 0 ? target : target.left(question)),
                QUrl::TolerantMode);
    if (question >= 0)
        url.setQuery(QString::fromUtf8(target.mid(question + 1)), QUrl::TolerantMode);
    request_.path = url.path(QUrl::FullyEncoded).toUtf8();
    request_.query = HttpRequest::parseQuery(url.query(QUrl::FullyEncoded).toUtf8());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            refuse(plainError(400, "Malformed header line"));
            return false;
        }
        request_.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    const QByteArray connection = request_.header("connection");
    keepAlive_ = requestLine[2] == "HTTP/1.0" ? headerHasToken(connection, "keep-alive")
                                              : !headerHasToken(connection, "close");
    cap_ = bodyCapFor(request_.method, request_.path, limits_.uploadBytes);

    const QByteArray transferEncoding = request_.header("transfer-encoding");
    const QByteArray contentLength = request_.header("content-length");
    qint64 announced = 0;
    if (!transferEncoding.isEmpty()) {
        if (!contentLength.isEmpty() ||
            transferEncoding.trimmed().compare("chunked", Qt::CaseInsensitive) != 0) {
            refuse(plainError(400, "Unsupported transfer encoding"));
            return false;
        }
        stage_ = Stage::ChunkSize;
    } else if (!contentLength.isEmpty()) {
        if (!parseLength(contentLength, announced)) {
            refuse(plainError(400, "Malformed Content-Length"));
            return false;
        }
        if (announced > cap_.bytes) {
            refuse(bodyTooLarge(cap_));
            return false;
        }
        remaining_ = announced;
        stage_ = Stage::Body;
    }
    if (stage_ == Stage::Head || (stage_ == Stage::Body && remaining_ == 0)) {
        dispatch();
        return stage_ != Stage::Closing;
    }
    // The body is wanted: a client that waits to be asked may send it now.
    if (headerHasToken(request_.header("expect"), "100-continue"))
        socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    return true;
}

bool HttpConnection::takeBodyBytes() {
    const qsizetype take = qsizetype(std::min<qint64>(remaining_, buffer_.size()));
    request_.body += buffer_.left(take);
    buffer_.remove(0, take);
    remaining_ -= take;
    return remaining_ == 0;
}

bool HttpConnection::readBody() {
    if (buffer_.isEmpty() || !takeBodyBytes())
        return false;
    dispatch();
    return stage_ != Stage::Closing;
}

bool HttpConnection::readChunkSize() {
    const qsizetype end = buffer_.indexOf("\r\n");
    if (end < 0) {
        if (buffer_.size() > kChunkLineCap)
            refuse(plainError(400, "Malformed chunk"));
        return false;
    }
    QByteArray sizeText = buffer_.left(end);
    buffer_.remove(0, end + 2);
    const qsizetype extension = sizeText.indexOf(';');
    if (extension >= 0)
        sizeText.truncate(extension);
    sizeText = sizeText.trimmed();
    bool ok = !sizeText.isEmpty() && sizeText.size() <= 15;
    const qint64 size = ok ? sizeText.toLongLong(&ok, 16) : 0;
    if (!ok || size < 0) {
        refuse(plainError(400, "Malformed chunk"));
        return false;
    }
    if (request_.body.size() + size > cap_.bytes) {
        refuse(bodyTooLarge(cap_));
        return false;
    }
    remaining_ = size;
    stage_ = size == 0 ? Stage::Trailers : Stage::ChunkData;
    return true;
}

bool HttpConnection::readChunkData() {
    if (!takeBodyBytes())
        return false;
    stage_ = Stage::ChunkEnd;
    return true;
}

bool HttpConnection::readChunkEnd() {
    if (buffer_.size() < 2)
        return false;
    if (!buffer_.startsWith("\r\n")) {
        refuse(plainError(400, "Malformed chunk"));
        return false;
    }
    buffer_.remove(0, 2);
    stage_ = Stage::ChunkSize;
    return true;
}

bool HttpConnection::readTrailers() {
    // Trailer fields are read past, not used.
    for (;;) {
        const qsizetype end = buffer_.indexOf("\r\n");
        if (end < 0) {
            if (buffer_.size() > tw::limits::kRequestHeadCapBytes)
                refuse(plainError(431, "The request head is too large"));
            return false;
        }
        buffer_.remove(0, end + 2);
        if (end == 0)
            break;
    }
    dispatch();
    return stage_ != Stage::Closing;
}

void HttpConnection::dispatch() {
    stalled_.stop();
    const HttpRequest request = std::exchange(request_, HttpRequest{});
    // A HEAD reply announces the length a GET would have but carries no body:
    // the client reads none, so any bytes sent would be taken for the next reply.
    write(handler_(request), request.method != "HEAD");
    if (!keepAlive_) {
        stage_ = Stage::Closing;
        socket_->disconnectFromHost();
        return;
    }
    stage_ = Stage::Head;
    remaining_ = 0;
}

void HttpConnection::write(const HttpResponse& response, bool withBody) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (!keepAlive_)
        head += "Connection: close\r\n";
    head += "\r\n";
    // One write: the socket sends each written piece on its own, and the reply's
    // tail would wait for the client's delayed acknowledgement of its head.
    socket_->write(withBody ? head + response.body : head);
}

void HttpConnection::refuse(const HttpResponse& response) {
    stalled_.stop();
    keepAlive_ = false;
    write(response, true);
    stage_ = Stage::Closing;
    buffer_.clear();
    request_ = HttpRequest{};
    closeWriteSideWhenSent();
    linger_.start();
}

void HttpConnection::closeWriteSideWhenSent() {
    if (socket_->bytesToWrite() > 0) {
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
            if (socket_->bytesToWrite() == 0)
                ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
        });
        return;
    }
    ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
}

} // namespace lb
