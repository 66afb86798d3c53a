#pragma once

#include "backend/SessionStore.h"

#include <QString>

#include <memory>

#include <chrono>

namespace QKeychain {
class Job;
}

// The operating system's secret store through QtKeychain (the Secret Service
// on Linux). Never writes a plain file: when no secret store answers, values
// live in memory for the rest of the run and the console says once that
// sign-in will not be remembered.
//
// "Answers" includes answering in time: the Secret Service may put up an
// unlock or new-keyring prompt that nobody can see (a headless display, a
// locked screen), and sign-in must not wait on it for ever.
class KeychainSessionStore : public SessionStore {
public:
    static constexpr std::chrono::milliseconds kDefaultAnswerLimit{10'000};

    explicit KeychainSessionStore(QString service = QStringLiteral("Ternwhistle"),
                                  std::chrono::milliseconds answerLimit = kDefaultAnswerLimit);

    QCoro::Task<std::optional<QByteArray>> load(const QString& key) override;
    QCoro::Task<void> save(const QString& key, const QByteArray& value) override;
    QCoro::Task<void> remove(const QString& key) override;

    // True once the secret store failed and values are only kept in memory.
    bool isFallingBack() const { return m_fallingBack; }

protected:
    // Hands a prepared job to the secret store; tests replace it with a store
    // that never answers.
    virtual void start(QKeychain::Job& job);

private:
    template <typename Job> QCoro::Task<std::unique_ptr<Job>> run(std::unique_ptr<Job> job);
    void fallBack(const QString& reason);

    QString m_service;
    std::chrono::milliseconds m_answerLimit;
    bool m_fallingBack = false;
    InMemorySessionStore m_memory;
};
