#pragma once

#include "backend/AuthEvent.h"
#include "backend/AuthSession.h"

#include <qcoro/qcorotask.h>

#include <memory>

class AuthClient;
class AuthEventListener;

// One subscription to the auth-event stream: its first event is the initial
// session, then every later event in order.
class AuthEventStream {
public:
    virtual ~AuthEventStream();
    virtual QCoro::Task<AuthEvent> next() = 0;
};

// What the application state needs of the authentication interface. The
// program passes the backend client's; tests script the events and sessions.
class AuthPort {
public:
    virtual ~AuthPort();
    // The kept session (refreshed when about to end); throws when there is none.
    virtual QCoro::Task<AuthSession> session() = 0;
    // Global scope; throws on failure.
    virtual QCoro::Task<void> signOut() = 0;
    virtual std::unique_ptr<AuthEventStream> listen() = 0;
};

class ClientAuthPort final : public AuthPort {
public:
    explicit ClientAuthPort(AuthClient& client) : m_client(client) {}
    QCoro::Task<AuthSession> session() override;
    QCoro::Task<void> signOut() override;
    std::unique_ptr<AuthEventStream> listen() override;

private:
    AuthClient& m_client;
};
