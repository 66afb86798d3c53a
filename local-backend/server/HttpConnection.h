#pragma once

#include "BodyBudget.h"
#include "ConnectionRoster.h"
#include "IntakeLimits.h"
#include "ReplyStream.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace lb {

class WorkerPool;

// What every connection of one listener shares.
struct IntakeShared {
    IntakeShared(WorkerPool& pool, IntakeLimits limits)
        : pool(pool), limits(limits),
          budget(limits.bodyBudgetBytes, limits.bodyReserveBytes, limits.bodyShareBytes) {}

    WorkerPool& pool;
    const IntakeLimits limits;
    BodyBudget budget;
    ReplyStreams replyStreams;
    ConnectionRoster roster;
};

// Reads requests off one client connection, has the workers answer them and
// writes the answers back, one request at a time, until either side ends it.
// The socket is taken over at once; the connection leaves the roster, which
// it has joined as `id`, when it ends.
boost::asio::awaitable<void> serveConnection(boost::asio::ip::tcp::socket& socket,
                                             IntakeShared& shared, ConnectionRoster::Id id);

// Answers a client past the connection cap 503 and closes. The socket is taken
// over at once.
boost::asio::awaitable<void> refuseConnection(boost::asio::ip::tcp::socket& socket,
                                              IntakeShared& shared);

} // namespace lb
