#include "HttpFrontend.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace lb {

HttpFrontend::HttpFrontend(Handler handler, IntakeLimits limits, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), limits_(limits) {}

void HttpFrontend::bind(QTcpServer* server) {
    connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
    accept(server);
}

void HttpFrontend::accept(QTcpServer* server) {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        auto* connection = new HttpConnection(socket, handler_, limits_);
        connection->setParent(this);
    }
}

} // namespace lb
