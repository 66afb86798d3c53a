#pragma once

#include "Http.h"
#include "WorkerPool.h"

#include <QByteArray>

namespace lb {

// Table reads and downloads, whose answers may take seconds to build, go in
// the long lane; every other request is short.
Lane laneOf(const HttpRequest& head);

// Who a request is charged to, in the body budget and the long lane: its
// account when it has one, else the address it comes from.
QByteArray holderOf(const QByteArray& account, const QByteArray& peerAddress);

// The account a request's bearer names, unverified: good only for ordering
// the long lane, where a forged name gains nothing but a quick refusal.
QByteArray claimedAccount(const HttpRequest& head);

} // namespace lb
