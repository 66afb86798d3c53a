/*
 * Passes a reply from the worker that writes it to the connection that sends it, with all state
 * held under one mutex. The worker's start, write and finish each record a change and run the wake
 * callback while that lock is still held. The connection's take empties the queue and frees
 * writers waiting on room_. close makes later start and write calls return false.
 */
#include "ReplyStream.h"

namespace lb {

void ReplyStream::onChange(std::function<void()> wake) {
    const std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

// Runs with mutex_ held, so the callback must not call this stream's locking methods on the same
// thread.
void ReplyStream::changed() {
    if (wake_)
        wake_();
}

bool ReplyStream::start(HttpResponse head) {
    const std::lock_guard lock(mutex_);
    if (closed_)
        return false;
    head_ = std::move(head);
    started_ = true;
    changed();
    return true;
}

bool ReplyStream::write(QByteArray piece) {
    std::unique_lock lock(mutex_);
    // A piece is let in while fewer than capacity_ bytes are queued: with a capacity of 64 KiB and
    // 60 KiB queued, a 20 KiB piece raises the queue to 80 KiB.
    room_.wait(lock, [this] { return closed_ || queuedBytes_ < capacity_; });
    if (closed_)
        return false;
    queuedBytes_ += piece.size();
    queued_.append(std::move(piece));
    changed();
    return true;
}

void ReplyStream::finish() {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed();
}

std::optional<HttpResponse> ReplyStream::takeHead() {
    const std::lock_guard lock(mutex_);
    return std::exchange(head_, std::nullopt);
}

QByteArray ReplyStream::take(bool& finished) {
    QByteArrayList pieces;
    {
        const std::lock_guard lock(mutex_);
        pieces.swap(queued_);
        queuedBytes_ = 0;
        finished = finished_;
    }
    room_.notify_all();
    return pieces.size() == 1 ? pieces.first() : pieces.join();
}

bool ReplyStream::started() const {
    const std::lock_guard lock(mutex_);
    return started_;
}

void ReplyStream::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        wake_ = nullptr;
    }
    room_.notify_all();
}

void ReplyStreams::add(const std::shared_ptr<ReplyStream>& stream) {
    bool closing = false;
    {
        const std::lock_guard lock(mutex_);
        std::erase_if(streams_, [](const std::weak_ptr<ReplyStream>& s) { return s.expired(); });
        streams_.push_back(stream);
        closing = closing_;
    }
    // A stream added after closeAll has begun is closed at once, outside the lock.
    if (closing)
        stream->close();
}

void ReplyStreams::closeAll() {
    std::vector<std::weak_ptr<ReplyStream>> streams;
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        streams.swap(streams_);
    }
    for (const std::weak_ptr<ReplyStream>& weak : streams)
        if (const std::shared_ptr<ReplyStream> stream = weak.lock())
            stream->close();
}

} // namespace lb
