/*
 * Forwards the sign-in screen's account requests. Sign-in goes straight through the service's
 * client; sign-up and reset hand back the service's own tasks.
 */
#include "auth/AccountGateway.h"

#include "backend/BackendClient.h"
#include "services/AuthService.h"

AccountGateway::~AccountGateway() = default;

QCoro::Task<void> ServiceAccountGateway::signIn(const QString& email, const QString& password) {
    co_await m_service.client().auth().signIn(email, password);
}

QCoro::Task<void> ServiceAccountGateway::signUp(const QString& email, const QString& password) {
    return m_service.signUp(email, password);
}

QCoro::Task<void> ServiceAccountGateway::resetPassword(const QString& email) {
    return m_service.resetPassword(email);
}
