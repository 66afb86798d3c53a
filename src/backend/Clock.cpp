/*
 * The real clock: UTC wall time and a QCoro timer sleep, as one function-static instance shared by
 * the whole process.
 */
#include "backend/Clock.h"

#include <QCoro/QCoroTimer>

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override {
        co_await QCoro::sleepFor(duration);
    }
};

} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}
