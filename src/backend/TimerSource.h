#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Starts one-shot timers for waits measured in minutes, which tests cannot
// sit through: they pass a source whose time they move by hand.
class TimerSource {
public:
    virtual ~TimerSource();

    // Calls `fire` once, `delay` from now, on the thread of `owner`; never
    // when `owner` is gone by then.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* owner,
                           std::function<void()> fire) = 0;

    // Real timers; lives for the whole process.
    static TimerSource& system();
};
