#include "features/support/SwitchableProxy.h"

#include <stdexcept>

namespace tw::test {

SwitchableProxy::SwitchableProxy(QHostAddress backendHost, quint16 backendPort, QObject* parent)
    : QObject(parent), m_backendHost(std::move(backendHost)), m_backendPort(backendPort) {
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the proxy could not listen");
    connect(&m_server, &QTcpServer::newConnection, this, &SwitchableProxy::accept);
}

void SwitchableProxy::setUp(bool up) {
    m_up = up;
    if (up)
        return;
    for (const Pair& pair : std::as_const(m_pairs)) {
        if (pair.client)
            pair.client->abort();
        if (pair.backend)
            pair.backend->abort();
    }
    m_pairs.clear();
}

void SwitchableProxy::accept() {
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        if (!m_up) {
            client->abort();
            client->deleteLater();
            continue;
        }
        relay(client);
    }
}

void SwitchableProxy::relay(QTcpSocket* client) {
    auto* backend = new QTcpSocket(this);
    m_pairs.removeIf([](const Pair& pair) { return !pair.client || !pair.backend; });
    m_pairs.append(Pair{client, backend});
    // As sockets, not TCP sockets: a socket being destroyed still says it
    // disconnected, and by then it is no longer a QTcpSocket.
    QPointer<QAbstractSocket> clientSide(client);
    QPointer<QAbstractSocket> backendSide(backend);
    connect(client, &QTcpSocket::readyRead, backend, [clientSide, backendSide] {
        // Bytes that arrive before the backend answers wait in the client's buffer.
        if (clientSide && backendSide && backendSide->state() == QAbstractSocket::ConnectedState)
            backendSide->write(clientSide->readAll());
    });
    connect(backend, &QTcpSocket::connected, client, [clientSide, backendSide] {
        if (clientSide && backendSide)
            backendSide->write(clientSide->readAll());
    });
    connect(backend, &QTcpSocket::readyRead, client, [clientSide, backendSide] {
        if (clientSide && backendSide)
            clientSide->write(backendSide->readAll());
    });
    connect(client, &QTcpSocket::disconnected, backend, [backendSide] {
        if (backendSide)
            backendSide->disconnectFromHost();
    });
    connect(backend, &QTcpSocket::disconnected, client, [clientSide, backendSide] {
        if (clientSide)
            clientSide->disconnectFromHost();
        if (backendSide)
            backendSide->deleteLater();
    });
    // A backend that cannot be reached cuts the client at once; a backend
    // that closes after answering is handled by `disconnected`, which lets
    // the answer drain first.
    connect(backend, &QTcpSocket::errorOccurred, client,
            [clientSide](QAbstractSocket::SocketError error) {
                if (clientSide && error != QAbstractSocket::RemoteHostClosedError)
                    clientSide->abort();
            });
    backend->connectToHost(m_backendHost, m_backendPort);
}

} // namespace tw::test
