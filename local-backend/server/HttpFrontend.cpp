#include "HttpFrontend.h"

#include "HttpConnection.h"
#include "WorkerPool.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

namespace lb {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kAwait = asio::as_tuple(asio::use_awaitable);

} // namespace

struct HttpFrontend::Impl {
    explicit Impl(IntakeLimits limits) : limits(limits) {}

    IntakeLimits limits;
    asio::io_context loop{1};
    tcp::acceptor acceptor{loop};
    // Wakes the accept loop when a connection ends while it waits for room.
    asio::steady_timer roomMade{loop};
    std::optional<IntakeShared> shared;
    std::atomic<int> open{0};
    WorkerPool* pool = nullptr;
    std::thread thread;

    static asio::awaitable<void> acceptLoop(Impl* impl);
    static asio::awaitable<void> counted(tcp::socket socket, Impl* impl);
};

asio::awaitable<void> HttpFrontend::Impl::counted(tcp::socket socket, Impl* impl) {
    co_await serveConnection(socket, *impl->shared);
    --impl->open;
    impl->roomMade.cancel();
}

asio::awaitable<void> HttpFrontend::Impl::acceptLoop(Impl* impl) {
    while (impl->acceptor.is_open()) {
        // At the cap, new clients wait in the listen queue instead of taking
        // descriptors the open connections need.
        if (impl->open.load() >= impl->limits.maxConnections) {
            impl->roomMade.expires_at(asio::steady_timer::time_point::max());
            co_await impl->roomMade.async_wait(kAwait);
            continue;
        }
        // Accepted into a socket of our own: a non-trivial co_await result
        // is destroyed twice by GCC 12.
        tcp::socket socket(impl->loop);
        const auto [ec] = co_await impl->acceptor.async_accept(socket, kAwait);
        if (!impl->acceptor.is_open())
            break;
        if (ec) {
            // Out of descriptors, most likely: trying again at once would
            // spin on a listener that stays readable.
            impl->roomMade.expires_after(std::chrono::milliseconds(100));
            co_await impl->roomMade.async_wait(kAwait);
            continue;
        }
        ++impl->open;
        asio::co_spawn(impl->loop, counted(std::move(socket), impl), asio::detached);
    }
}

HttpFrontend::HttpFrontend(IntakeLimits limits) : impl_(std::make_unique<Impl>(limits)) {}

HttpFrontend::~HttpFrontend() {
    stop();
}

quint16 HttpFrontend::listen(const QString& host, quint16 port) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host.toStdString(), ec);
    if (ec)
        throw std::runtime_error("not an IP address: " + host.toStdString());
    const tcp::endpoint endpoint(address, port);
    tcp::acceptor& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint, ec);
    if (ec)
        throw std::runtime_error(ec.message());
    acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error(ec.message());
    return acceptor.local_endpoint().port();
}

void HttpFrontend::start(WorkerPool& pool) {
    impl_->pool = &pool;
    impl_->shared.emplace(pool, impl_->limits);
    asio::co_spawn(impl_->loop, Impl::acceptLoop(impl_.get()), asio::detached);
    impl_->thread = std::thread([loop = &impl_->loop] { loop->run(); });
}

void HttpFrontend::stop() {
    if (impl_->thread.joinable()) {
        asio::post(impl_->loop, [impl = impl_.get()] {
            boost::system::error_code ignored;
            impl->acceptor.close(ignored);
            impl->loop.stop();
        });
        impl_->thread.join();
    }
    // A worker still answering posts into this loop: it must end first,
    // and one writing a reply no connection will send must be let go.
    if (impl_->shared)
        impl_->shared->replyStreams.closeAll();
    if (impl_->pool)
        impl_->pool->stop();
}

int HttpFrontend::openConnections() const {
    return impl_->open.load();
}

} // namespace lb
