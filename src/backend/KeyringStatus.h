#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class KeyringRequest;

// What the windows tell the user about the desktop's keyring, where the
// sign-in is kept: that a request waits on it (most likely on its unlock or
// create-keyring prompt), or that it refused and the sign-in will not be
// remembered on this computer. The session store reports; screens read.
class KeyringStatus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isWaiting() const { return !m_waiting.isEmpty(); }
    // Why the keyring is not used for the rest of the run; none while it works.
    const std::optional<QString>& unavailableReason() const { return m_unavailable; }
    // The sentence the windows show once the keyring is unavailable.
    std::optional<QString> notice() const;

    // The notice is said once: the screen that shows it where the user looks
    // marks it, and later screens keep quiet.
    bool isNoticeSaid() const { return m_noticeSaid; }
    void markNoticeSaid() { m_noticeSaid = true; }

    // From the store: `request` has gone unanswered long enough to show; it
    // stops counting once it settles or goes away.
    void holdWhileWaiting(KeyringRequest& request);
    // From the store, the first time only; later reasons are ignored.
    void setUnavailable(const QString& reason);

    static QString noticeText(const QString& reason);

Q_SIGNALS:
    void waitingChanged(bool waiting);
    void becameUnavailable();

private:
    void release(const QObject* request);

    QSet<const QObject*> m_waiting;
    std::optional<QString> m_unavailable;
    bool m_noticeSaid = false;
};
