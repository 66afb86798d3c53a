#pragma once

#include "support/TestBackend.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <stdexcept>

namespace tw::test {

// Stands between the program and the local backend on an address of its own,
// so a test can stop the backend (connections refused, open ones cut) and
// bring it back on the same address, as a user's network or server would.
class SwitchableBackend {
public:
    SwitchableBackend() {
        if (!m_server.listen(QHostAddress::LocalHost))
            throw std::runtime_error("cannot listen for the switchable backend");
        m_port = m_server.serverPort();
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void stop() {
        m_server.close();
        for (const QPointer<QTcpSocket>& socket : m_sockets) {
            if (socket)
                socket->abort();
        }
        m_sockets.clear();
    }

    void start() {
        if (!m_server.isListening() && !m_server.listen(QHostAddress::LocalHost, m_port))
            throw std::runtime_error("cannot listen again for the switchable backend");
    }

private:
    void accept() {
        const QUrl target(TestBackend::url());
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto* upstream = new QTcpSocket(client);
            m_sockets.append(client);
            m_sockets.append(upstream);
            // Written bytes wait in the socket's buffer until it has connected.
            QObject::connect(client, &QTcpSocket::readyRead, upstream,
                             [client, upstream] { upstream->write(client->readAll()); });
            QObject::connect(upstream, &QTcpSocket::readyRead, client,
                             [client, upstream] { client->write(upstream->readAll()); });
            QObject::connect(upstream, &QTcpSocket::disconnected, client,
                             [client] { client->disconnectFromHost(); });
            QObject::connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
                upstream->disconnectFromHost();
                client->deleteLater();
            });
            upstream->connectToHost(QHostAddress::LocalHost, quint16(target.port()));
        }
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
};

} // namespace tw::test
