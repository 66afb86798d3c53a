#pragma once

#include "Http.h"

#include <QAbstractHttpServer>

#include <functional>

namespace lb {

// Turns Qt's parsed requests into plain HttpRequest values and writes the
// handler's answer back, so the handlers never touch sockets.
class HttpFrontend : public QAbstractHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpFrontend(Handler handler, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler handler_;
};

} // namespace lb
