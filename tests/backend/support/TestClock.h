#pragma once

#include "backend/Clock.h"

#include <QCoro/QCoroTimer>
#include <QList>

#include <algorithm>

// Backend time that stands still except for sleeps: a sleep of d takes d/scale
// of wall time and moves the clock to (its start + d) unless it is further
// already. So a 4 s repeat delay passes in 4 ms, and a session's expiry only
// comes closer when the code under test waits. Records every sleep asked for.
class TestClock : public Clock {
public:
    explicit TestClock(double scale = 1000.0)
        : m_scale(scale), m_start(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)) {}

    QDateTime now() const override { return m_start.addMSecs(m_offsetMs); }

    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override {
        sleeps.append(duration);
        const qint64 target = m_offsetMs + duration.count();
        co_await QCoro::sleepFor(
            std::chrono::milliseconds(qint64(double(duration.count()) / m_scale)));
        m_offsetMs = std::max(m_offsetMs, target);
    }

    void advance(std::chrono::milliseconds by) { m_offsetMs += by.count(); }

    QList<std::chrono::milliseconds> sleeps;

private:
    double m_scale;
    QDateTime m_start;
    qint64 m_offsetMs = 0;
};
