/*
 * Deletes the account as a coroutine: m_isWorking turns away a second run, the auth service is
 * called, and on success the app state signs out before deleted is emitted. QPointers to this
 * object and to the state are taken before each await, since either may be destroyed while the
 * coroutine is suspended.
 */
#include "features/settings/AccountDeletion.h"

#include "app/AppState.h"
#include "app/ReadableDescription.h"
#include "services/AuthService.h"

AccountDeletion::AccountDeletion(AuthService& service, AppState& state, QObject* parent)
    : QObject(parent), m_service(service), m_state(&state) {}

QCoro::Task<void> AccountDeletion::run() {
    if (m_isWorking)
        co_return;
    QPointer<AccountDeletion> self(this);
    QPointer<AppState> state = m_state;
    setWorking(true);
    setError(std::nullopt);
    try {
        QCoro::Task<void> request = m_service.deleteAccount();
        co_await request;
    } catch (...) {
        // The failure text goes to the app's last error and to this object's error, each only if
        // it is still alive, and sign-out is skipped.
        const QString description = readableDescription(std::current_exception());
        if (state)
            state->setLastError(description);
        if (self) {
            setError(description);
            setWorking(false);
        }
        co_return;
    }
    // The account is gone: leave whatever the sign-out requests answer.
    if (state) {
        QCoro::Task<void> signingOut = state->signOut();
        co_await signingOut;
    }
    if (!self)
        co_return;
    setWorking(false);
    Q_EMIT deleted();
}

void AccountDeletion::setWorking(bool working) {
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    Q_EMIT workingChanged();
}

void AccountDeletion::setError(std::optional<QString> error) {
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}
