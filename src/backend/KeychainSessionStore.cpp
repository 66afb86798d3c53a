#include "backend/KeychainSessionStore.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <qt6keychain/keychain.h>

#include <cstdio>
#include <memory>

namespace {

// Runs one keychain job to its end. Jobs never fall back to QtKeychain's
// plain-text settings file: a secret must not land in a readable file.
template <typename Job> QCoro::Task<std::unique_ptr<Job>> runJob(std::unique_ptr<Job> job) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    auto finished = qCoro(job.get(), &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    co_return job;
}

} // namespace

KeychainSessionStore::KeychainSessionStore(QString service) : m_service(std::move(service)) {}

void KeychainSessionStore::fallBack(const QString& reason) {
    if (m_fallingBack)
        return;
    m_fallingBack = true;
    std::fprintf(stderr,
                 "Ternwhistle: no secret store is available (%s); sign-in will not be "
                 "remembered after the program quits.\n",
                 qPrintable(reason));
}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStore::load(const QString& key) {
    if (m_fallingBack)
        co_return m_memory.value(key);
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    job = co_await runJob(std::move(job));
    switch (job->error()) {
    case QKeychain::NoError:
        co_return job->binaryData();
    case QKeychain::EntryNotFound:
        co_return std::nullopt;
    default:
        fallBack(job->errorString());
        co_return m_memory.value(key);
    }
}

QCoro::Task<void> KeychainSessionStore::save(const QString& key, const QByteArray& value) {
    if (!m_fallingBack) {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
        job->setKey(key);
        job->setBinaryData(value);
        job = co_await runJob(std::move(job));
        if (job->error() == QKeychain::NoError)
            co_return;
        fallBack(job->errorString());
    }
    m_memory.setValue(key, value);
}

QCoro::Task<void> KeychainSessionStore::remove(const QString& key) {
    co_await m_memory.remove(key);
    if (m_fallingBack)
        co_return;
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    job = co_await runJob(std::move(job));
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fallBack(job->errorString());
}
