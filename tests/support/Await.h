#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>

namespace tw::test {

// Runs a task to completion on the current thread's event loop and returns its
// value, or rethrows its exception here. QCoro::waitFor would hang on a task
// that throws, so the task is awaited inside a catch-all wrapper instead.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    QEventLoop loop;

    auto wrapper = [&](QCoro::Task<T> inner) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(inner);
            else
                value.emplace(co_await std::move(inner));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<void> running = wrapper(std::move(task));

    if (!done) {
        QTimer::singleShot(timeout, &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    // The wrapper still points into this frame, so a stuck task cannot be
    // abandoned: end the test program loudly instead.
    if (!done)
        qFatal("task did not finish within %lld ms", static_cast<long long>(timeout.count()));
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

} // namespace tw::test
