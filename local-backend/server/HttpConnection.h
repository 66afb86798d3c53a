#pragma once

#include "BodyBudget.h"
#include "IntakeLimits.h"
#include "ReplyStream.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace lb {

class WorkerPool;

// What every connection of one listener shares.
struct IntakeShared {
    IntakeShared(WorkerPool& pool, IntakeLimits limits)
        : pool(pool), limits(limits), budget(limits.bodyBudgetBytes) {}

    WorkerPool& pool;
    const IntakeLimits limits;
    BodyBudget budget;
    ReplyStreams replyStreams;
};

// Reads requests off one client connection, has the workers answer them and
// writes the answers back, one request at a time, until either side ends it.
// The socket is taken over at once.
boost::asio::awaitable<void> serveConnection(boost::asio::ip::tcp::socket& socket,
                                             IntakeShared& shared);

} // namespace lb
