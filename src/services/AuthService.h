#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class BackendClient;

// Account operations beyond a plain sign-in. Holds nothing but the client;
// arguments go out exactly as given. The deletion is virtual so screen tests
// can hand in a fake.
class AuthService {
public:
    explicit AuthService(BackendClient& client) : m_client(client) {}
    virtual ~AuthService() = default;

    // The one instance over SupabaseService's client.
    static AuthService& shared();

    BackendClient& client() const { return m_client; }

    // Discards the reply; a session the backend signs in with is kept and
    // announced by the auth client itself.
    QCoro::Task<void> signUp(const QString& email, const QString& password);
    QCoro::Task<void> resetPassword(const QString& email);
    // Calls "delete_my_account"; only when that succeeds, signs out (global
    // scope), ignoring any failure of the sign-out.
    virtual QCoro::Task<void> deleteAccount();

private:
    BackendClient& m_client;
};
