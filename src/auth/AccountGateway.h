#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class AuthService;

// The account requests of the sign-in screen. The program sends them through
// the backend client; tests script the answers.
class AccountGateway {
public:
    virtual ~AccountGateway();
    // Password sign-in; the session it returns stays with the auth client.
    virtual QCoro::Task<void> signIn(const QString& email, const QString& password) = 0;
    virtual QCoro::Task<void> signUp(const QString& email, const QString& password) = 0;
    virtual QCoro::Task<void> resetPassword(const QString& email) = 0;
};

class ServiceAccountGateway final : public AccountGateway {
public:
    explicit ServiceAccountGateway(AuthService& service) : m_service(service) {}
    QCoro::Task<void> signIn(const QString& email, const QString& password) override;
    QCoro::Task<void> signUp(const QString& email, const QString& password) override;
    QCoro::Task<void> resetPassword(const QString& email) override;

private:
    AuthService& m_service;
};
