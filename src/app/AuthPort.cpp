/*
 * Adapts the backend auth client to the AuthPort interface. Session and sign-out pass straight
 * through to the client, and each listen call wraps a fresh client listener in its own
 * AuthEventStream.
 */
#include "app/AuthPort.h"

#include "backend/AuthClient.h"

AuthEventStream::~AuthEventStream() = default;
AuthPort::~AuthPort() = default;

namespace {

// Owns its listener, so the subscription lasts exactly as long as the stream object does.
class ListenerStream final : public AuthEventStream {
public:
    explicit ListenerStream(std::unique_ptr<AuthEventListener> listener)
        : m_listener(std::move(listener)) {}
    QCoro::Task<AuthEvent> next() override { return m_listener->next(); }

private:
    std::unique_ptr<AuthEventListener> m_listener;
};

} // namespace

QCoro::Task<AuthSession> ClientAuthPort::session() {
    return m_client.session();
}

QCoro::Task<void> ClientAuthPort::signOut() {
    return m_client.signOut();
}

std::unique_ptr<AuthEventStream> ClientAuthPort::listen() {
    return std::make_unique<ListenerStream>(m_client.listen());
}
