#pragma once

#include "BodyLimits.h"
#include "Http.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QTcpSocket;

namespace lb {

struct IntakeLimits {
    qint64 uploadBytes = 0; // the storage's file cap
    int stalledRequestMs = 0;
};

// One client connection: reads HTTP/1.1 requests off the socket, hands each
// complete one to the handler and writes its answer. A body is refused by its
// announced or running length before it is held, so no client makes the
// server keep more than a request's cap; a request that stops arriving is
// dropped. Owns the socket and deletes itself when it closes.
class HttpConnection : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpConnection(QTcpSocket* socket, Handler handler, IntakeLimits limits);

private:
    enum class Stage { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Closing };

    void onReadyRead();
    // Parses what is buffered; false when it needs more bytes or is closing.
    bool step();
    bool readHead();
    // Moves what has come of the body, or of the current chunk, into the
    // request; whether all of it has come.
    bool takeBodyBytes();
    bool readBody();
    bool readChunkSize();
    bool readChunkData();
    bool readChunkEnd();
    bool readTrailers();
    void dispatch();
    void write(const HttpResponse& response, bool withBody);
    // Answers and closes: what the client still sends is read and dropped
    // until it stops, so the answer is not lost to a reset.
    void refuse(const HttpResponse& response);
    void closeWriteSideWhenSent();

    QTcpSocket* socket_;
    Handler handler_;
    IntakeLimits limits_;
    QTimer stalled_;
    QTimer linger_;
    Stage stage_ = Stage::Head;
    QByteArray buffer_;
    HttpRequest request_;
    BodyCap cap_;
    qint64 remaining_ = 0;
    bool keepAlive_ = true;
};

} // namespace lb
