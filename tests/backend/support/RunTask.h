#pragma once

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// Runs the event loop until a task ends and hands back its result or rethrows
// its exception. (QCoro::waitFor hangs on a task that throws.)
namespace testing_support {

struct Outcome {
    bool done = false;
    std::exception_ptr error;
    QEventLoop loop;
};

template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, Outcome* outcome, std::optional<T>* result) {
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    outcome->loop.quit();
}

inline QCoro::Task<void> captureVoid(QCoro::Task<void> task, Outcome* outcome) {
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    outcome->loop.quit();
}

inline void wait(Outcome& outcome, int timeoutMs) {
    if (!outcome.done) {
        QTimer::singleShot(timeoutMs, &outcome.loop, &QEventLoop::quit);
        outcome.loop.exec();
    }
    if (!outcome.done)
        throw std::runtime_error("task did not finish in time");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
}

} // namespace testing_support

// A task that outlives its time still writes its outcome when it ends, after
// the failed test has moved on: what it writes into is then left alive rather
// than freed under it.
template <typename T> T run(QCoro::Task<T> task, int timeoutMs = 15000) {
    auto outcome = std::make_unique<testing_support::Outcome>();
    auto result = std::make_unique<std::optional<T>>();
    auto wrapper = testing_support::capture(std::move(task), outcome.get(), result.get());
    try {
        testing_support::wait(*outcome, timeoutMs);
    } catch (...) {
        if (!outcome->done) {
            (void)outcome.release();
            (void)result.release();
        }
        throw;
    }
    return std::move(**result);
}

inline void run(QCoro::Task<void> task, int timeoutMs = 15000) {
    auto outcome = std::make_unique<testing_support::Outcome>();
    auto wrapper = testing_support::captureVoid(std::move(task), outcome.get());
    try {
        testing_support::wait(*outcome, timeoutMs);
    } catch (...) {
        if (!outcome->done)
            (void)outcome.release();
        throw;
    }
}

// Runs the event loop for a while (lets fire-and-forget work proceed).
inline void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `condition` holds or the time is up.
template <typename F> bool spinUntil(F condition, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        spin(2);
    }
    return true;
}
