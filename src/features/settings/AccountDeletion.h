#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AppState;
class AuthService;

// Deletes the signed-in user's account and then signs out. A refusal keeps
// the user signed in, and its text stays for the sheet to show.
class AccountDeletion : public QObject {
    Q_OBJECT
public:
    AccountDeletion(AuthService& service, AppState& state, QObject* parent = nullptr);

    bool isWorking() const { return m_isWorking; }
    const std::optional<QString>& error() const { return m_error; }

    // Never fails; one deletion at a time. Runs to its end even when whoever
    // started it goes away.
    QCoro::Task<void> run();

Q_SIGNALS:
    void workingChanged();
    void errorChanged();
    // The account is gone and the user signed out.
    void deleted();

private:
    void setWorking(bool working);
    void setError(std::optional<QString> error);

    AuthService& m_service;
    QPointer<AppState> m_state;
    bool m_isWorking = false;
    std::optional<QString> m_error;
};
