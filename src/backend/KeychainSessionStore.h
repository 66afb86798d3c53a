#pragma once

#include "backend/KeyringStatus.h"
#include "backend/SessionStore.h"

#include <QString>

#include <chrono>
#include <memory>

class Keyring;
class KeyringRequest;
class TimerSource;

// Keeps the session in the desktop's keyring. Never writes a plain file: when
// the keyring refuses, is missing, or does not answer at all, values live in
// memory for the rest of the run and the status says that the sign-in will
// not be remembered.
//
// A locked keyring answers only once the user has typed its password into the
// desktop's unlock (or create-keyring) prompt, which takes a while: the store
// waits minutes for that, and the status tells the windows it is waiting. It
// still gives up in the end, because a prompt nobody can see (a headless
// display, a locked screen) never answers.
class KeychainSessionStore : public SessionStore {
public:
    static constexpr std::chrono::milliseconds kDefaultAnswerLimit = std::chrono::minutes(5);
    // Quick answers come well within this; a request still open after it is
    // most likely held by a prompt, and the windows say so.
    static constexpr std::chrono::milliseconds kPromptGrace{600};

    // The desktop's keyring and real timers.
    explicit KeychainSessionStore(QString service = QStringLiteral("Ternwhistle"));
    // Neither is owned; both must outlive the store.
    KeychainSessionStore(Keyring& keyring, TimerSource& timers,
                         std::chrono::milliseconds answerLimit = kDefaultAnswerLimit);
    ~KeychainSessionStore() override;

    QCoro::Task<std::optional<QByteArray>> load(const QString& key) override;
    QCoro::Task<void> save(const QString& key, const QByteArray& value) override;
    QCoro::Task<void> remove(const QString& key) override;

    // True once the keyring failed and values are only kept in memory.
    bool isFallingBack() const { return m_status.unavailableReason().has_value(); }
    KeyringStatus& status() { return m_status; }

private:
    // Sends one request and waits for its answer or the answer limit. The
    // request is settled on return (Expired when the limit passed).
    QCoro::Task<void> ask(std::shared_ptr<KeyringRequest> request);
    void fallBack(const KeyringRequest& request);

    std::unique_ptr<Keyring> m_ownKeyring;
    Keyring& m_keyring;
    TimerSource& m_timers;
    std::chrono::milliseconds m_answerLimit;
    KeyringStatus m_status;
    InMemorySessionStore m_memory;
};
