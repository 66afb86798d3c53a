#pragma once

#include "Http.h"

namespace lb {

class ReplyStream;

// A JSON array answer (status 200) built element by element: held whole while it is
// small, so it goes out with its length as any other answer, and streamed
// once it outgrows one piece. Without a stream it is held whole.
class JsonArrayReply {
public:
    // lengthOnly: the answer to a HEAD, which announces the length a GET
    // would have; its bytes are counted and dropped, never streamed, since
    // a client waits on a streamed HEAD answer for a body it never gets.
    JsonArrayReply(ReplyStream* stream, qsizetype pieceBytes, bool lengthOnly);

    // The buffer to append the next element to, its separator written.
    QByteArray& nextElement();
    // Sends the buffer on when a piece is full. False once the client has
    // gone: the rest need not be built.
    bool elementDone();
    // The answer when nothing has been streamed; else finishes the stream,
    // and the answer returned goes nowhere.
    HttpResponse finish();

    bool streaming() const { return streaming_; }

private:
    ReplyStream* stream_;
    const qsizetype pieceBytes_;
    const bool lengthOnly_;
    qint64 dropped_ = 0;
    QByteArray buffer_ = "[";
    bool first_ = true;
    bool streaming_ = false;
};

} // namespace lb
