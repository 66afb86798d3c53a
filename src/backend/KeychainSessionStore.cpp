/*
 * Stores session values in the desktop keyring through `KeyringRequest`s. Each `load`, `save` or
 * `remove` wraps its key in a request, hands it to `ask`, and waits until the keyring answers or
 * the answer limit expires it. A request still open after the prompt grace is registered with the
 * status, so the windows can show the wait. Any other outcome than `Done`, or `NotFound` for reads
 * and removals, goes through `fallBack`, which records the first reason in the status. From then
 * on `isFallingBack` is true and every call uses only the in-memory store.
 */
#include "backend/KeychainSessionStore.h"

#include "backend/DesktopKeyring.h"
#include "backend/Keyring.h"
#include "backend/TimerSource.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <cstdio>

// `m_ownKeyring` is declared before `m_keyring`, so the reference binds to a `DesktopKeyring` that
// is already built.
KeychainSessionStore::KeychainSessionStore(QString service)
    : m_ownKeyring(std::make_unique<DesktopKeyring>(std::move(service))), m_keyring(*m_ownKeyring),
      m_timers(TimerSource::system()), m_answerLimit(kDefaultAnswerLimit) {}

KeychainSessionStore::KeychainSessionStore(Keyring& keyring, TimerSource& timers,
                                           std::chrono::milliseconds answerLimit)
    : m_keyring(keyring), m_timers(timers), m_answerLimit(answerLimit) {}

KeychainSessionStore::~KeychainSessionStore() = default;

namespace {

// Requests are QObjects whose signal resumes the waiting task: they go later,
// never inside their own signal.
std::shared_ptr<KeyringRequest> newKeyringRequest(KeyringRequest::Kind kind, const QString& key,
                                                  const QByteArray& value = {}) {
    // The deleter calls `deleteLater`, because the last `shared_ptr` may be dropped by the
    // coroutine that `settled` resumes, which runs while the request is still emitting.
    return std::shared_ptr<KeyringRequest>(new KeyringRequest(kind, key, value),
                                           [](KeyringRequest* r) { r->deleteLater(); });
}

// Whole minutes are phrased in minutes, plural above one, as "5 minutes" for the default. Anything
// else is given in seconds, so 1500 ms gives "1.5 seconds".
QString keyringWaitText(std::chrono::milliseconds limit) {
    if (limit.count() % 60'000 == 0) {
        const qint64 minutes = limit.count() / 60'000;
        return QStringLiteral("it did not answer within %1 minute%2")
            .arg(minutes)
            .arg(minutes == 1 ? QString() : QStringLiteral("s"));
    }
    return QStringLiteral("it did not answer within %1 seconds")
        .arg(double(limit.count()) / 1000.0);
}

} // namespace

// The expiry timer and the keyring race to settle the request, and `answer` ignores whichever
// comes second. So the request is settled once this returns.
QCoro::Task<void> KeychainSessionStore::ask(std::shared_ptr<KeyringRequest> request) {
    KeyringRequest* raw = request.get();
    auto settled = qCoro(raw, &KeyringRequest::settled);
    m_timers.callAfter(m_answerLimit, raw, [raw] { raw->expire(); });
    // The `QPointer` turns the grace callback into a no-op if the status object is gone before it
    // fires.
    QPointer<KeyringStatus> status(&m_status);
    m_timers.callAfter(kPromptGrace, raw, [raw, status] {
        if (status)
            status->holdWhileWaiting(*raw);
    });
    // A keyring that answers synchronously has already settled the request here, so the
    // `isPending` check skips an await that `settled` would never end.
    m_keyring.ask(*raw);
    if (raw->isPending())
        co_await std::move(settled);
}

void KeychainSessionStore::fallBack(const KeyringRequest& request) {
    // Only the first failure is reported, so stderr and the status hear of it once per run.
    if (isFallingBack())
        return;
    // An expired request has no keyring reason, so the text describes the wait instead.
    const QString reason = request.outcome() == KeyringRequest::Outcome::Expired
                               ? keyringWaitText(m_answerLimit)
                               : request.reason();
    std::fprintf(stderr,
                 "Ternwhistle: no secret store is available (%s); sign-in will not be "
                 "remembered after the program quits.\n",
                 qPrintable(reason));
    m_status.setUnavailable(reason);
}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStore::load(const QString& keyRef) {
    const QString key = keyRef; // the caller's copy may be gone after the wait
    if (isFallingBack())
        co_return m_memory.value(key);
    auto request = newKeyringRequest(KeyringRequest::Kind::Read, key);
    QCoro::Task<void> answered = ask(request);
    co_await std::move(answered);
    // `NotFound` means the keyring works but holds nothing, so it does not trigger fallback.
    // `Refused` and `Expired` switch to memory and answer from it, which is empty unless a value
    // was saved there this run.
    switch (request->outcome()) {
    case KeyringRequest::Outcome::Done:
        co_return QByteArray(request->data());
    case KeyringRequest::Outcome::NotFound:
        co_return std::nullopt;
    default:
        fallBack(*request);
        co_return m_memory.value(key);
    }
}

QCoro::Task<void> KeychainSessionStore::save(const QString& keyRef, const QByteArray& valueRef) {
    // The caller's copies may be gone after the wait.
    const QString key = keyRef;
    const QByteArray value = valueRef;
    if (!isFallingBack()) {
        auto request = newKeyringRequest(KeyringRequest::Kind::Write, key, value);
        QCoro::Task<void> answered = ask(request);
        co_await std::move(answered);
        if (request->outcome() == KeyringRequest::Outcome::Done)
            co_return;
        // A failed write falls through to keep the value in memory, so the sign-in lasts for this
        // run at least.
        fallBack(*request);
    }
    m_memory.setValue(key, value);
}

QCoro::Task<void> KeychainSessionStore::remove(const QString& keyRef) {
    const QString key = keyRef; // the caller's copy may be gone after the wait
    // Memory is cleared first, whatever the keyring does, so no value kept during fallback
    // outlives a remove.
    co_await m_memory.remove(key);
    if (isFallingBack())
        co_return;
    auto request = newKeyringRequest(KeyringRequest::Kind::Remove, key);
    QCoro::Task<void> answered = ask(request);
    co_await std::move(answered);
    const auto outcome = request->outcome();
    // `NotFound` counts as success for a removal, since the key is already absent.
    if (outcome != KeyringRequest::Outcome::Done && outcome != KeyringRequest::Outcome::NotFound)
        fallBack(*request);
}
