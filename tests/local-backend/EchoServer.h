#pragma once

// The server's request intake alone, on a port of its own, over a handler
// that echoes what it was given.

#include "support/TestBackend.h"

#include "HttpFrontend.h"
#include "HttpReply.h"
#include "WorkerPool.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace lbtest {

// Paths ending in "/slow" take 1.5 s to answer and "/big" answers 16 MB; a
// head whose path starts "/locked" is refused, and one with an X-Account
// field comes from that account.
class EchoHandler : public lb::RequestHandler {
public:
    explicit EchoHandler(std::atomic<int>& handled) : handled_(handled) {}

    lb::Screening screen(const lb::HttpRequest& head) override {
        if (head.path.startsWith("/locked"))
            return {lb::errorReply(401, "No API key found in request"), {}};
        return {std::nullopt, head.header("x-account")};
    }

    lb::HttpResponse handle(const lb::HttpRequest& request) override {
        ++handled_;
        lb::HttpResponse response;
        if (request.path.endsWith("/slow"))
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (request.path == "/big")
            response.body = QByteArray(16 * 1024 * 1024, 'b');
        else
            response.body = request.method + ' ' + request.path + ' ' + request.body;
        return response;
    }

private:
    std::atomic<int>& handled_;
};

class EchoServer {
public:
    explicit EchoServer(lb::IntakeLimits limits, int workers = 3, int longWorkers = 3) {
        tw::test::ensureApplication();
        std::vector<std::unique_ptr<lb::RequestHandler>> handlers;
        for (int i = 0; i < workers; ++i)
            handlers.push_back(std::make_unique<EchoHandler>(handled));
        pool_ = std::make_unique<lb::WorkerPool>(std::move(handlers), longWorkers);
        frontend_ = std::make_unique<lb::HttpFrontend>(limits);
        port_ = frontend_->listen("127.0.0.1", 0);
        frontend_->start(*pool_);
    }
    ~EchoServer() {
        frontend_.reset();
        pool_.reset();
    }

    quint16 port() const { return port_; }
    std::atomic<int> handled = 0;

private:
    std::unique_ptr<lb::WorkerPool> pool_;
    std::unique_ptr<lb::HttpFrontend> frontend_;
    quint16 port_ = 0;
};

// Bounds small enough for a test to reach, with deadlines far off.
inline lb::IntakeLimits echoLimits() {
    using namespace std::chrono_literals;
    lb::IntakeLimits l;
    l.uploadBytes = 1000;
    l.headDeadline = 10s;
    l.idleTimeout = 10s;
    l.bodyRateWindow = 10s;
    l.linger = 1s;
    return l;
}

inline QByteArray getRequest(const QByteArray& path, const QByteArray& extra = {}) {
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n";
}

inline QByteArray postHead(const QByteArray& path, qint64 length, const QByteArray& extra = {}) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(length) + "\r\n" +
           extra + "\r\n";
}

} // namespace lbtest
