/*
 * Builds the status line and header block of an HTTP/1.1 answer. The intake alone sets the body
 * framing: the handler's own framing fields are dropped, and the intake's Content-Length, chunked
 * or Connection lines are added. Any header that could split the block refuses the whole head.
 * errorReply wraps a message in the JSON object that clients read errors from.
 */
#include "HttpReply.h"

#include <QJsonObject>

namespace lb {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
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
    case 505: return "HTTP Version Not Supported";
    // Any status not listed still gets a valid line, such as "HTTP/1.1 299 Status".
    default: return "Status";
    }
}

// CR or LF would end the header line early, and NUL cannot go on the wire, so any of them makes
// the text unusable.
bool writable(const QByteArray& text) {
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

bool isFramingField(const QByteArray& name) {
    return name.compare("content-length", Qt::CaseInsensitive) == 0 ||
           name.compare("transfer-encoding", Qt::CaseInsensitive) == 0 ||
           name.compare("connection", Qt::CaseInsensitive) == 0;
}

std::optional<QByteArray> headWithFraming(const HttpResponse& response, const QByteArray& framing) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        if (name.isEmpty() || !writable(name) || name.contains(':') || !writable(value))
            return std::nullopt;
        // A handler's Content-Length, Transfer-Encoding or Connection is skipped silently, so it
        // can never contradict the framing the intake writes.
        if (isFramingField(name))
            continue;
        head += name + ": " + value + "\r\n";
    }
    // Each framing line already ends in CRLF, so this extra CRLF is the blank line that closes the
    // block.
    head += framing + "\r\n";
    return head;
}

} // namespace

std::optional<QByteArray> replyHead(const HttpResponse& response, bool closing) {
    // A body source's announced length wins over the held body, as for a HEAD answer whose body is
    // never read.
    const qint64 length = response.source ? response.source->length : response.body.size();
    QByteArray framing = "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (closing)
        framing += "Connection: close\r\n";
    return headWithFraming(response, framing);
}

std::optional<QByteArray> streamedReplyHead(const HttpResponse& response, bool chunked,
                                            bool closing) {
    QByteArray framing = chunked ? QByteArray("Transfer-Encoding: chunked\r\n") : QByteArray();
    // Without chunking, the client can only find the body's end when the connection closes, so
    // close is announced whether or not the caller asked for it.
    if (closing || !chunked)
        framing += "Connection: close\r\n";
    return headWithFraming(response, framing);
}

HttpResponse errorReply(int status, const QByteArray& message) {
    return HttpResponse::json(status, QJsonObject{{"message", QString::fromUtf8(message)}});
}

} // namespace lb
