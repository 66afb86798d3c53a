#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class AccountGateway;
class AppState;

// The sign-in screen's form: three modes, the typed texts, the running
// request and its outcome. No widget code; the screen only binds to it.
class AuthViewModel : public QObject {
    Q_OBJECT
public:
    enum class Mode { SignIn, SignUp, Reset };
    Q_ENUM(Mode)

    AuthViewModel(AccountGateway& accounts, AppState* state, QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    const QString& email() const { return m_email; }
    const QString& password() const { return m_password; }
    bool isWorking() const { return m_isWorking; }
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    void setEmail(const QString& email);
    void setPassword(const QString& password);

    // An e-mail of at least one character (blanks count) and, outside reset
    // mode, a password of at least six characters as a reader counts them.
    bool isFormValid() const;
    void switchMode(Mode mode);
    // Starts the request of the current mode; returns at once.
    void submit();

    // Characters as a person sees them (grapheme clusters), not code units.
    static int perceivedLength(const QString& text);
    static constexpr int kMinimumPasswordLength = 6;

Q_SIGNALS:
    // Any field changed; the screen redraws from the getters.
    void changed();

private:
    QCoro::Task<void> run(Mode mode, QString email, QString password);

    AccountGateway& m_accounts;
    QPointer<AppState> m_state;
    Mode m_mode = Mode::SignIn;
    QString m_email;
    QString m_password;
    bool m_isWorking = false;
    std::optional<QString> m_statusMessage;
    std::optional<QString> m_errorMessage;
};
