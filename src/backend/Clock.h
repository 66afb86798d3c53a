#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <chrono>

// The one source of time for the backend client: repeat delays, the 30 s
// refresh rule and the refresh ticker all go through it, so tests can run
// hours of backend time in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration) = 0;

    // Seconds since 1970-01-01 UTC, the unit of a session's expiry.
    double nowSeconds() const { return double(now().toMSecsSinceEpoch()) / 1000.0; }

    // Wall time and real timers; lives for the whole process.
    static Clock& system();
};
