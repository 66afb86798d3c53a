#include "services/AuthService.h"

#include "backend/BackendClient.h"
#include "services/SupabaseService.h"

AuthService& AuthService::shared() {
    static AuthService instance(SupabaseService::shared().client());
    return instance;
}

QCoro::Task<void> AuthService::signUp(const QString& email, const QString& password) {
    co_await m_client.auth().signUp(email, password);
}

QCoro::Task<void> AuthService::resetPassword(const QString& email) {
    co_await m_client.auth().resetPasswordForEmail(email);
}

QCoro::Task<void> AuthService::deleteAccount() {
    co_await m_client.database().rpc(QStringLiteral("delete_my_account"));
    try {
        co_await m_client.auth().signOut();
    } catch (...) {
        // The account is gone and the local session already dropped; a failed
        // sign-out request changes nothing for the user.
    }
}
