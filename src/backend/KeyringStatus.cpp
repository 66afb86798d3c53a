/*
 * Tracks the requests held waiting on the keyring and whether the keyring became unavailable.
 * `waitingChanged` is emitted only when the set goes from empty to non-empty or back, and
 * `becameUnavailable` only once.
 */
#include "backend/KeyringStatus.h"

#include "backend/Keyring.h"

std::optional<QString> KeyringStatus::notice() const {
    if (!m_unavailable)
        return std::nullopt;
    return noticeText(*m_unavailable);
}

QString KeyringStatus::noticeText(const QString& reason) {
    QString because = reason.trimmed();
    // Trailing dots are dropped, so a reason "Locked." reads "(Locked)." and not "(Locked.).". A
    // blank reason drops the parentheses entirely.
    while (because.endsWith(QLatin1Char('.')))
        because.chop(1);
    QString text = QStringLiteral("Your sign-in will not be remembered on this computer: the "
                                  "keyring is not available");
    if (!because.isEmpty())
        text += QStringLiteral(" (") + because + QLatin1Char(')');
    return text + QLatin1Char('.');
}

void KeyringStatus::holdWhileWaiting(KeyringRequest& request) {
    if (!request.isPending() || m_waiting.contains(&request))
        return;
    const bool was = isWaiting();
    m_waiting.insert(&request);
    // The request is kept as a plain `QObject` pointer, so `release` still matches it when
    // `destroyed` fires. By then it is no longer a `KeyringRequest`, and the second release of the
    // same request returns early.
    const QObject* key = &request;
    connect(&request, &KeyringRequest::settled, this, [this, key] { release(key); });
    connect(&request, &QObject::destroyed, this, [this, key] { release(key); });
    if (!was)
        Q_EMIT waitingChanged(true);
}

void KeyringStatus::release(const QObject* request) {
    if (!m_waiting.remove(request))
        return;
    if (!isWaiting())
        Q_EMIT waitingChanged(false);
}

void KeyringStatus::setUnavailable(const QString& reason) {
    if (m_unavailable)
        return;
    m_unavailable = reason;
    Q_EMIT becameUnavailable();
}
