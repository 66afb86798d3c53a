#pragma once

#include "HttpConnection.h"

#include <QObject>

class QTcpServer;

namespace lb {

// Reads requests off every connection of the bound listener into plain
// HttpRequest values and writes the handler's answers back, so the handlers
// never touch sockets. Bodies are held to their caps before they are read.
class HttpFrontend : public QObject {
public:
    using Handler = HttpConnection::Handler;

    HttpFrontend(Handler handler, IntakeLimits limits, QObject* parent = nullptr);

    void bind(QTcpServer* server);

private:
    void accept(QTcpServer* server);

    Handler handler_;
    IntakeLimits limits_;
};

} // namespace lb
