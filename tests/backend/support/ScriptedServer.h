#pragma once

#include "backend/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

// One request exactly as it arrived on the socket.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query, raw bytes
    QList<HttpHeader> headers;
    QByteArray body;

    QByteArray path() const {
        const qsizetype q = target.indexOf('?');
        return q < 0 ? target : target.left(q);
    }
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QList<HttpHeader> headers;
    bool drop = false; // close the connection without a reply

    static ScriptedReply json(int status, const QByteArray& body) {
        return {status, body, {{"Content-Type", "application/json"}}, false};
    }
    static ScriptedReply dropped() { return {0, {}, {}, true}; }
};

// A tiny HTTP/1.1 server on 127.0.0.1 that records every request and answers
// from a script: queued replies first, then the handler, else 404.
class ScriptedServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    ScriptedServer();

    QUrl url() const;
    void enqueue(ScriptedReply reply) { m_script.enqueue(std::move(reply)); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    QList<RecordedRequest> requests;
    // Called as each request arrives, before it is answered.
    std::function<void(const RecordedRequest&)> onRequest;

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);

    QTcpServer m_server;
    QQueue<ScriptedReply> m_script;
    Handler m_handler;
};
