#include "backend/KeychainSessionStore.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <qt6keychain/keychain.h>

#include <cstdio>
#include <memory>

KeychainSessionStore::KeychainSessionStore(QString service, std::chrono::milliseconds answerLimit)
    : m_service(std::move(service)), m_answerLimit(answerLimit) {}

void KeychainSessionStore::start(QKeychain::Job& job) {
    job.start();
}

// Runs one keychain job, waiting at most the answer limit. Returns null when
// the store did not answer in time; the job then lives on alone and deletes
// itself if it ever finishes. Jobs never fall back to QtKeychain's plain-text
// settings file: a secret must not land in a readable file.
template <typename Job>
QCoro::Task<std::unique_ptr<Job>> KeychainSessionStore::run(std::unique_ptr<Job> job) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    auto finished = qCoro(job.get(), &QKeychain::Job::finished, m_answerLimit);
    start(*job);
    if (co_await std::move(finished))
        co_return job;
    Job* abandoned = job.release();
    QObject::connect(abandoned, &QKeychain::Job::finished, abandoned, &QObject::deleteLater);
    co_return std::unique_ptr<Job>{};
}

namespace {

QString noAnswer(std::chrono::milliseconds limit) {
    return QStringLiteral("it did not answer within %1 seconds").arg(limit.count() / 1000.0);
}

} // namespace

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
    job = co_await run(std::move(job));
    if (!job) {
        fallBack(noAnswer(m_answerLimit));
        co_return m_memory.value(key);
    }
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
        job = co_await run(std::move(job));
        if (job && job->error() == QKeychain::NoError)
            co_return;
        fallBack(job ? job->errorString() : noAnswer(m_answerLimit));
    }
    m_memory.setValue(key, value);
}

QCoro::Task<void> KeychainSessionStore::remove(const QString& key) {
    co_await m_memory.remove(key);
    if (m_fallingBack)
        co_return;
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    job = co_await run(std::move(job));
    if (!job)
        fallBack(noAnswer(m_answerLimit));
    else if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fallBack(job->errorString());
}
