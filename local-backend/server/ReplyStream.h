#pragma once

#include "Http.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lb {

// A reply whose body a worker writes while its connection sends it. The
// worker waits while a full capacity is queued, so a reply of any size is
// held only that much at a time; when the connection goes, the worker is let
// go and its later writes fail. Safe to use from both threads.
class ReplyStream {
public:
    explicit ReplyStream(qsizetype capacity) : capacity_(capacity) {}
    ReplyStream(const ReplyStream&) = delete;
    ReplyStream& operator=(const ReplyStream&) = delete;

    // The connection's side: wake runs, on the worker's thread, after each
    // change the connection may be waiting for.
    void onChange(std::function<void()> wake);

    // The worker's side. start() gives the status and headers; the body
    // follows in pieces. Each returns false once the connection has gone.
    bool start(HttpResponse head);
    bool write(QByteArray piece);
    // The body is complete. A stream started and never finished has failed.
    void finish();

    // The connection's side.
    std::optional<HttpResponse> takeHead();
    // All queued bytes, freeing their room; finished tells whether they end
    // the body.
    QByteArray take(bool& finished);
    bool started() const;
    // The connection has stopped reading: a waiting writer returns at once.
    void close();

private:
    void changed();

    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::function<void()> wake_;
    const qsizetype capacity_;
    std::optional<HttpResponse> head_;
    bool started_ = false;
    QByteArrayList queued_;
    qsizetype queuedBytes_ = 0;
    bool finished_ = false;
    bool closed_ = false;
};

// The streams of the replies being sent. A stopping server closes them all
// before it waits for its workers: a worker waiting for room in a stream
// would otherwise wait for a connection that is no longer served.
class ReplyStreams {
public:
    void add(const std::shared_ptr<ReplyStream>& stream);
    void closeAll();

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<ReplyStream>> streams_;
    bool closing_ = false;
};

} // namespace lb
