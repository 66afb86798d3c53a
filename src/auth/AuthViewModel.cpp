/*
 * Holds the sign-in form's mode and typed texts, and runs the request for the chosen mode as a
 * coroutine that nobody awaits. The setters emit changed() only when a value really changes;
 * switchMode always emits and clears both messages. submit marks the model busy, clears old
 * messages and emits. It then starts run with copies of the mode, e-mail and password. When run
 * finishes it fills either the status or the error message and clears the busy flag, unless the
 * model was destroyed in the meantime.
 */
#include "auth/AuthViewModel.h"

#include "app/AppState.h"
#include "app/ReadableDescription.h"
#include "auth/AccountGateway.h"

#include <QTextBoundaryFinder>

AuthViewModel::AuthViewModel(AccountGateway& accounts, AppState* state, QObject* parent)
    : QObject(parent), m_accounts(accounts), m_state(state) {}

void AuthViewModel::setEmail(const QString& email) {
    if (email == m_email)
        return;
    m_email = email;
    Q_EMIT changed();
}

void AuthViewModel::setPassword(const QString& password) {
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT changed();
}

// Each toNextBoundary call steps past one grapheme cluster until it returns -1 at the end. For
// example, "e" followed by a combining accent is two code units but counts as 1. Empty text
// returns 0 before a finder is built.
int AuthViewModel::perceivedLength(const QString& text) {
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool AuthViewModel::isFormValid() const {
    if (m_email.isEmpty())
        return false;
    // Reset sends only the e-mail, so any password, even an empty one, passes.
    if (m_mode == Mode::Reset)
        return true;
    return perceivedLength(m_password) >= kMinimumPasswordLength;
}

void AuthViewModel::switchMode(Mode mode) {
    m_mode = mode;
    m_errorMessage.reset();
    m_statusMessage.reset();
    Q_EMIT changed();
}

void AuthViewModel::submit() {
    m_isWorking = true;
    m_errorMessage.reset();
    m_statusMessage.reset();
    Q_EMIT changed();
    // Eager: the request is on its way when this returns, and the task lives
    // on by itself.
    run(m_mode, m_email, m_password);
}

// The arguments are copies, so later edits to the form cannot change a request already on its way.
// self, state and accounts are taken before the first suspension so the awaits below do not depend
// on this object's members.
QCoro::Task<void> AuthViewModel::run(Mode mode, QString email, QString password) {
    QPointer<AuthViewModel> self(this);
    QPointer<AppState> state = m_state;
    AccountGateway& accounts = m_accounts;
    std::optional<QString> note;
    std::exception_ptr failure;
    try {
        switch (mode) {
        case Mode::SignIn:
            co_await accounts.signIn(email, password);
            // The screen may already be gone (the observer moved the phase
            // on); the load is the state's business and still runs.
            if (state)
                co_await state->loadOrganization();
            break;
        case Mode::SignUp:
            co_await accounts.signUp(email, password);
            note = QStringLiteral("Check your email to confirm your account.");
            break;
        case Mode::Reset:
            co_await accounts.resetPassword(email);
            note = QStringLiteral("Reset link sent. Check your inbox.");
            break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Any awaited call may have destroyed the model; writing its members after that would touch
    // freed memory.
    if (!self)
        co_return;
    if (failure)
        m_errorMessage = readableDescription(failure);
    else
        m_statusMessage = note;
    m_isWorking = false;
    Q_EMIT changed();
}
