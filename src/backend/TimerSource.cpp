/*
 * Backs system() with QTimer::singleShot on the given owner; a function-local static, so one
 * source is built on first use and then kept.
 */
#include "backend/TimerSource.h"

#include <QTimer>

TimerSource::~TimerSource() = default;

namespace {

class SystemTimerSource final : public TimerSource {
public:
    void callAfter(std::chrono::milliseconds delay, QObject* owner,
                   std::function<void()> fire) override {
        QTimer::singleShot(delay, owner, std::move(fire));
    }
};

} // namespace

TimerSource& TimerSource::system() {
    static SystemTimerSource source;
    return source;
}
