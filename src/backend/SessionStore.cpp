/*
 * Keeps values in a hash, and the coroutine methods complete without suspending. `value` returns
 * none for a missing key, so a saved empty value stays distinct from no value.
 */
#include "backend/SessionStore.h"

QCoro::Task<std::optional<QByteArray>> InMemorySessionStore::load(const QString& key) {
    co_return value(key);
}

QCoro::Task<void> InMemorySessionStore::save(const QString& key, const QByteArray& value) {
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySessionStore::remove(const QString& key) {
    // Removing a key that is not there changes nothing.
    m_values.remove(key);
    co_return;
}

std::optional<QByteArray> InMemorySessionStore::value(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}
