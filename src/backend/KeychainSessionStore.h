#pragma once

#include "backend/SessionStore.h"

#include <QString>

// The operating system's secret store through QtKeychain (the Secret Service
// on Linux). Never writes a plain file: when no secret store answers, values
// live in memory for the rest of the run and the console says once that
// sign-in will not be remembered.
class KeychainSessionStore : public SessionStore {
public:
    explicit KeychainSessionStore(QString service = QStringLiteral("Ternwhistle"));

    QCoro::Task<std::optional<QByteArray>> load(const QString& key) override;
    QCoro::Task<void> save(const QString& key, const QByteArray& value) override;
    QCoro::Task<void> remove(const QString& key) override;

    // True once the secret store failed and values are only kept in memory.
    bool isFallingBack() const { return m_fallingBack; }

private:
    void fallBack(const QString& reason);

    QString m_service;
    bool m_fallingBack = false;
    InMemorySessionStore m_memory;
};
