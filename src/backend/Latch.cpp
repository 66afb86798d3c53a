/*
 * Opening is idempotent. `wait` returns at once once open, and otherwise suspends until `opened`
 * is emitted.
 */
#include "backend/Latch.h"

#include <QCoro/QCoroSignal>

void Latch::open() {
    if (m_open)
        return;
    m_open = true;
    Q_EMIT opened();
}

QCoro::Task<void> Latch::wait() {
    if (m_open)
        co_return;
    co_await qCoro(this, &Latch::opened);
}
