#include "JsonArrayReply.h"

#include "ReplyStream.h"

namespace lb {

JsonArrayReply::JsonArrayReply(ReplyStream* stream, qsizetype pieceBytes)
    : stream_(stream), pieceBytes_(pieceBytes) {}

QByteArray& JsonArrayReply::nextElement() {
    if (!first_)
        buffer_ += ',';
    first_ = false;
    return buffer_;
}

bool JsonArrayReply::elementDone() {
    if (!stream_ || buffer_.size() < pieceBytes_)
        return true;
    if (!streaming_) {
        streaming_ = true;
        if (!stream_->start(HttpResponse::rawJson(200, {})))
            return false;
    }
    return stream_->write(std::exchange(buffer_, QByteArray()));
}

HttpResponse JsonArrayReply::finish() {
    buffer_ += ']';
    if (!streaming_)
        return HttpResponse::rawJson(200, std::exchange(buffer_, QByteArray()));
    if (stream_->write(std::exchange(buffer_, QByteArray())))
        stream_->finish();
    return HttpResponse::empty(200);
}

} // namespace lb
