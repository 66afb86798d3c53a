/*
 * Fills nextElement's buffer one comma-separated element at a time, and elementDone checks its
 * size after each element. Below pieceBytes the buffer is kept. Above it, the buffer is counted
 * and dropped for a HEAD, or streamed out, starting the stream on the first full piece. finish
 * closes the array and gives either the whole answer or a length-only head, or ends the stream.
 */
#include "JsonArrayReply.h"

#include "ReplyStream.h"

namespace lb {

JsonArrayReply::JsonArrayReply(ReplyStream* stream, qsizetype pieceBytes, bool lengthOnly)
    : stream_(stream), pieceBytes_(pieceBytes), lengthOnly_(lengthOnly) {}

QByteArray& JsonArrayReply::nextElement() {
    if (!first_)
        buffer_ += ',';
    first_ = false;
    return buffer_;
}

bool JsonArrayReply::elementDone() {
    if (buffer_.size() < pieceBytes_)
        return true;
    if (lengthOnly_) {
        dropped_ += buffer_.size();
        buffer_.clear();
        return true;
    }
    if (!stream_)
        return true;
    if (!streaming_) {
        streaming_ = true;
        // The head carries no length, so the stream must frame the rest itself. A failed start
        // means the client has gone.
        if (!stream_->start(HttpResponse::rawJson(200, {})))
            return false;
    }
    return stream_->write(std::exchange(buffer_, QByteArray()));
}

HttpResponse JsonArrayReply::finish() {
    buffer_ += ']';
    if (lengthOnly_ && dropped_ > 0) {
        // Announced as the length of a body that is never read.
        HttpResponse head = HttpResponse::rawJson(200, {});
        auto length = std::make_shared<BodySource>();
        // The announced length is the dropped bytes plus the tail: for example, 120 dropped plus
        // "{...}]" of 31 bytes gives 151.
        length->length = dropped_ + buffer_.size();
        head.source = std::move(length);
        return head;
    }
    if (!streaming_)
        return HttpResponse::rawJson(200, std::exchange(buffer_, QByteArray()));
    if (stream_->write(std::exchange(buffer_, QByteArray())))
        stream_->finish();
    return HttpResponse::empty(200);
}

} // namespace lb
