/*
 * Runs a loopback HTTP server for tests. Each accepted socket gets its own growing buffer, and
 * every complete request is cut from it, recorded in `requests`, shown to `onRequest` and
 * answered. A complete request is a head up to the blank line plus Content-Length bytes of body. A
 * reply comes from the queued script first, then the handler, else a JSON 404; a written reply is
 * followed by closing the connection, and a dropped reply aborts the socket without writing
 * anything.
 */
#include "ScriptedServer.h"

#include <QTcpSocket>

QByteArray RecordedRequest::header(const QByteArray& name) const {
    return http::findHeader(headers, name).value_or(QByteArray());
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    return http::findHeader(headers, name).has_value();
}

// Port 0 lets the system pick a free port, which url() reads back. The loop drains every
// connection queued since the last signal.
ScriptedServer::ScriptedServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QUrl ScriptedServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void ScriptedServer::serve(QTcpSocket* socket) {
    // One buffer per socket, kept alive by the lambda's copy of the pointer for as long as the
    // connection exists; the socket deletes itself once disconnected.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // One read may carry more than one request, so parsing repeats until a head or a body is
        // incomplete; the leftover bytes wait in the buffer for the next readyRead.
        for (;;) {
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
            RecordedRequest request;
            // A start line such as "GET /a?b=1 HTTP/1.1" gives method "GET" and target "/a?b=1";
            // value() yields an empty array for a missing piece.
            const QList<QByteArray> start = lines.first().trimmed().split(' ');
            request.method = start.value(0);
            request.target = start.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                // Skips lines with no colon or with nothing before it.
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                request.headers.append({name, value});
                // Matched regardless of case; a later Content-Length overrides an earlier one, and
                // none means an empty body.
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            // Example: a head ending at offset 100 with length 5 needs 100 + 4 + 5 = 109 buffered
            // bytes.
            if (buffer->size() < headEnd + 4 + length)
                return;
            request.body = buffer->mid(headEnd + 4, length);
            // Drops the consumed request so the next pass starts at the following one.
            buffer->remove(0, headEnd + 4 + length);
            requests.append(request);
            if (onRequest)
                onRequest(request);
            answer(socket, request);
        }
    });
}

void ScriptedServer::answer(QTcpSocket* socket, const RecordedRequest& request) {
    ScriptedReply reply;
    if (!m_script.isEmpty())
        reply = m_script.dequeue();
    else if (m_handler)
        reply = m_handler(request);
    else
        reply = ScriptedReply::json(404, R"({"message":"no script"})");
    if (reply.drop) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // Content-Length is always written from the body's size, and "Connection: close" announces the
    // disconnect that follows the write.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->disconnectFromHost();
}
