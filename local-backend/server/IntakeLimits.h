#pragma once

#include "Limits.h"

#include <QtGlobal>

#include <chrono>

namespace lb {

// What one client, and all of them together, may make the server hold or
// wait for.
struct IntakeLimits {
    qint64 uploadBytes = 0; // the storage's file cap
    std::chrono::milliseconds headDeadline{30000};
    std::chrono::milliseconds idleTimeout{60000};
    qint64 bodyFloorBytesPerSecond = 16 * 1024;
    std::chrono::milliseconds bodyRateWindow{10000};
    qint64 bodyBudgetBytes = 128 * 1024 * 1024;
    qint64 bodyReserveBytes = tw::limits::kBodyReserveBytes; // for small bodies only
    qint64 bodyShareBytes = tw::limits::kBodyShareBytes;     // for one holder at most
    int maxConnections = 256;
    // How long a client that is being closed on may go on sending, so that
    // its answer is not lost to a reset.
    std::chrono::milliseconds linger{5000};
};

} // namespace lb
