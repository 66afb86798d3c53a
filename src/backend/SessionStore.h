#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

// Where the auth client keeps its session (and the proof-key verifier) between
// runs. Values are small byte strings under a key; every call may fail by
// throwing an Error, which the auth client treats as "nothing kept".
class SessionStore {
public:
    virtual ~SessionStore() = default;

    virtual QCoro::Task<std::optional<QByteArray>> load(const QString& key) = 0;
    virtual QCoro::Task<void> save(const QString& key, const QByteArray& value) = 0;
    virtual QCoro::Task<void> remove(const QString& key) = 0;
};

// Keeps values for the life of the object. Tests use it, and the secret store
// falls back to it when the system offers none.
class InMemorySessionStore : public SessionStore {
public:
    QCoro::Task<std::optional<QByteArray>> load(const QString& key) override;
    QCoro::Task<void> save(const QString& key, const QByteArray& value) override;
    QCoro::Task<void> remove(const QString& key) override;

    // Synchronous view for tests and the fallback.
    std::optional<QByteArray> value(const QString& key) const;
    void setValue(const QString& key, const QByteArray& value) { m_values.insert(key, value); }

private:
    QHash<QString, QByteArray> m_values;
};
