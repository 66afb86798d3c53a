#pragma once

#include "IntakeLimits.h"

#include <QString>

#include <memory>

namespace lb {

class WorkerPool;

// Accepts connections on one listening address and serves each on a thread
// of its own loop; the requests themselves are answered by a worker pool, so
// a slow client, query or reply on one connection holds up no other.
class HttpFrontend {
public:
    explicit HttpFrontend(IntakeLimits limits);
    // Stops serving and then the pool: its workers answer into this loop.
    ~HttpFrontend();
    HttpFrontend(const HttpFrontend&) = delete;
    HttpFrontend& operator=(const HttpFrontend&) = delete;

    // Binds and listens; returns the port bound, or throws with the reason.
    quint16 listen(const QString& host, quint16 port);
    void start(WorkerPool& pool);
    void stop();

    int openConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lb
