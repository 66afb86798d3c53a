#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace tw::test {

// A TCP relay in front of the test backend that a test can switch off and on
// again, as a network that drops and comes back. It listens once, on a port
// the system picks, and keeps that port. While down it cuts every connection
// as soon as it is made, and cuts the ones already relayed when it goes down
// (a kept-alive connection must not outlive the outage); while up it relays
// bytes both ways.
class SwitchableProxy : public QObject {
    Q_OBJECT
public:
    SwitchableProxy(QHostAddress backendHost, quint16 backendPort, QObject* parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    bool isUp() const { return m_up; }
    void setUp(bool up);

private:
    struct Pair {
        QPointer<QAbstractSocket> client;
        QPointer<QAbstractSocket> backend;
    };

    void accept();
    void relay(QTcpSocket* client);

    QTcpServer m_server;
    QHostAddress m_backendHost;
    quint16 m_backendPort;
    bool m_up = true;
    QList<Pair> m_pairs;
};

} // namespace tw::test
