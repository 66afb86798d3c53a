#pragma once

#include <QHostAddress>
#include <QTcpSocket>

namespace tw::test {

// A local port that refuses connections for as long as this object lives: the
// socket is bound but never listens, so no other test running at the same time
// can take the port and answer on it.
class ClosedPort {
public:
    ClosedPort() { m_socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    quint16 port() const { return m_socket.localPort(); }

private:
    QTcpSocket m_socket;
};

} // namespace tw::test
