#include "HttpConnection.h"

#include "BodyLimits.h"
#include "HttpReply.h"
#include "Limits.h"
#include "ReplyStream.h"
#include "RequestHead.h"
#include "RequestLane.h"
#include "WorkerPool.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

#include <array>
#include <memory>
#include <type_traits>

namespace lb {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

namespace {

constexpr std::size_t kReadPiece = 64 * 1024;
// A chunked body holds the budget in steps, not chunk by chunk.
constexpr qint64 kChunkedHoldStep = 1024 * 1024;
// What a reply being made holds between the worker making it and the
// socket: the worker waits while this much is queued.
constexpr qsizetype kReplyStreamBytes = 256 * 1024;
// A stored body is read this much at a time.
constexpr qint64 kSourcePieceBytes = 256 * 1024;
constexpr qsizetype kHeadCap = qsizetype(tw::limits::kRequestHeadCapBytes);

constexpr auto kAwait = asio::as_tuple(asio::use_awaitable);

// A request body read straight into the QByteArray the handlers take.
struct QByteArrayBody {
    using value_type = QByteArray;

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

        void init(const boost::optional<std::uint64_t>& length, error_code& ec) {
            // The announced length has been checked against its cap and the
            // budget; its pages are only touched as bytes arrive.
            if (length)
                body_.reserve(qsizetype(*length));
            ec = {};
        }

        template <class Buffers> std::size_t put(const Buffers& buffers, error_code& ec) {
            std::size_t taken = 0;
            for (const auto piece : boost::beast::buffers_range_ref(buffers)) {
                body_.append(static_cast<const char*>(piece.data()), qsizetype(piece.size()));
                taken += piece.size();
            }
            ec = {};
            return taken;
        }

        void finish(error_code& ec) { ec = {}; }

    private:
        value_type& body_;
    };
};

using RequestParser = http::request_parser<QByteArrayBody>;

QByteArray toBytes(boost::beast::string_view s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

void setFailed(HttpResponse& answer) {
    answer = errorReply(500, "Internal Server Error");
}

void setFailed(Screening& answer) {
    answer.refusal = errorReply(500, "Internal Server Error");
}

void setFailed(std::optional<QByteArray>& answer) {
    answer.reset();
}

// Runs work(handler) on a worker in the given lane, puts its answer in
// *answer and then, on the connection's thread, sets *done (when given) and
// wakes *answered; the awaiting coroutine waits on that timer, so the answer
// never travels as a co_await's value. The work is moved from.
template <class Answer, class Work>
void submitToWorker(WorkerPool& pool, Work& work, Answer* answer, asio::steady_timer* answered,
                    bool* done = nullptr, Lane lane = Lane::Short, QByteArray holder = {}) {
    auto job = [work = std::move(work), answer, answered, done](RequestHandler& h) mutable {
        Answer result;
        try {
            result = work(h);
        } catch (const std::exception& e) {
            qWarning("request failed: %s", e.what());
            setFailed(result);
        }
        // Read on the connection's thread only after the post below has run
        // there, which orders this write before it.
        *answer = std::move(result);
        asio::post(answered->get_executor(), [answered, done] {
            if (done)
                *done = true;
            answered->cancel();
        });
    };
    pool.submit(std::move(job), lane, std::move(holder));
}

QByteArray peerAddress(const tcp::socket& socket) {
    error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    return ec ? QByteArray() : QByteArray::fromStdString(peer.address().to_string());
}

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, IntakeShared& shared, ConnectionRoster::Id id)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), shared_(shared),
          limits_(shared.limits), id_(id), peer_(peerAddress(socket_)) {}

    asio::awaitable<void> serve();
    asio::awaitable<void> refuseCrowded();
    // Cancels what the connection waits on when its deadline passes.
    static asio::awaitable<void> watch(std::shared_ptr<Connection> self);

private:
    enum class Deadline { None, Idle, Head, BodyWindow, Send, Linger };
    enum class Read { Data, Closed, TimedOut };

    asio::awaitable<bool> serveOne();
    asio::awaitable<bool> readBodyAndAnswer(RequestParser* parsing, HttpRequest* head,
                                            const Framing* framed, bool http11);
    asio::awaitable<bool> answer(HttpRequest* request);
    asio::awaitable<Read> readMore();
    // Rules these coroutines keep for GCC 12, which miscompiles the other
    // forms: parameters are pointers or trivial values; no temporary is built
    // inside a co_await expression; a co_await's value is stored before an
    // if or loop tests it.
    asio::awaitable<bool> writeAll(const QByteArray* head, const QByteArray* body);
    asio::awaitable<bool> reply(const HttpResponse* response, bool withBody);
    // A body read piece by piece from its source, each piece by a worker.
    // A stored body's pieces are read in the lane, and charged to the
    // holder, of the request that asked for it.
    asio::awaitable<bool> replyFromSource(const HttpResponse* response, bool withBody, Lane lane,
                                          QByteArray holder);
    // A body a worker writes into the stream while this sends it; *done is
    // set when the worker has ended, and *changed wakes on either.
    asio::awaitable<bool> replyStreamed(ReplyStream* stream, asio::steady_timer* changed,
                                        const bool* done, bool withBody);
    // Answers and closes; ends the connection.
    asio::awaitable<void> refuseWith(const HttpResponse* response);
    asio::awaitable<void> refuse(int status, const char* message);
    asio::awaitable<void> refuseBusy();
    // Waits for more bytes of a request; while none of it has come the
    // connection is idle, and may be closed to make room for another.
    asio::awaitable<Read> readRequestStart();
    asio::awaitable<void> closeGracefully();

    void arm(Deadline kind, Clock::duration after);
    void disarm();
    void closeNow();
    QByteArrayView buffered() const {
        return {static_cast<const char*>(in_.data().data()), qsizetype(in_.size())};
    }

    tcp::socket socket_;
    asio::steady_timer timer_;
    IntakeShared& shared_;
    const IntakeLimits& limits_;
    const ConnectionRoster::Id id_; // 0: not on the roster
    const QByteArray peer_;
    boost::beast::flat_buffer in_;
    std::size_t lastRead_ = 0;
    Deadline armed_ = Deadline::None;
    Deadline expired_ = Deadline::None;
    Clock::time_point deadline_ = Clock::time_point::max();
    Clock::time_point timerAt_ = Clock::time_point::max();
    bool keepAlive_ = true;
    bool http11_ = true;
    bool closed_ = false;
};

void Connection::arm(Deadline kind, Clock::duration after) {
    armed_ = kind;
    expired_ = Deadline::None;
    deadline_ = Clock::now() + after;
    // The watch sleeps until its last deadline; only an earlier one wakes it.
    if (deadline_ < timerAt_)
        timer_.cancel();
}

void Connection::disarm() {
    armed_ = Deadline::None;
    deadline_ = Clock::time_point::max();
}

void Connection::closeNow() {
    if (closed_)
        return;
    closed_ = true;
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    timer_.cancel();
}

asio::awaitable<void> Connection::watch(std::shared_ptr<Connection> self) {
    while (!self->closed_) {
        self->timerAt_ = self->deadline_;
        self->timer_.expires_at(self->timerAt_);
        co_await self->timer_.async_wait(kAwait);
        if (self->closed_)
            break;
        if (self->armed_ != Deadline::None && Clock::now() >= self->deadline_) {
            self->expired_ = self->armed_;
            self->disarm();
            error_code ignored;
            self->socket_.cancel(ignored);
        }
    }
}

asio::awaitable<Connection::Read> Connection::readMore() {
    if (expired_ != Deadline::None)
        co_return Read::TimedOut;
    const auto space = in_.prepare(kReadPiece);
    const auto [ec, n] = co_await socket_.async_read_some(space, kAwait);
    in_.commit(n);
    lastRead_ = n;
    if (n > 0)
        co_return Read::Data;
    co_return expired_ != Deadline::None ? Read::TimedOut : Read::Closed;
}

asio::awaitable<bool> Connection::writeAll(const QByteArray* headBytes,
                                           const QByteArray* bodyBytes) {
    const QByteArray& head = *headBytes;
    const QByteArray& body = *bodyBytes;
    const std::size_t total = std::size_t(head.size() + body.size());
    std::size_t sent = 0;
    while (sent < total) {
        // A client that stops taking its answer holds it only this long.
        arm(Deadline::Send, limits_.idleTimeout);
        const std::size_t inHead = std::min<std::size_t>(sent, std::size_t(head.size()));
        const std::size_t inBody = sent - inHead;
        const std::array<asio::const_buffer, 2> pieces{
            asio::buffer(head.constData() + inHead, std::size_t(head.size()) - inHead),
            asio::buffer(body.constData() + inBody, std::size_t(body.size()) - inBody)};
        const auto [ec, n] = co_await socket_.async_write_some(pieces, kAwait);
        sent += n;
        if (ec && n == 0) {
            disarm();
            co_return false;
        }
    }
    disarm();
    co_return true;
}

asio::awaitable<bool> Connection::reply(const HttpResponse* response, bool withBody) {
    std::optional<QByteArray> head = replyHead(*response, !keepAlive_);
    const QByteArray none;
    if (!head) {
        qWarning("an answer with a line break in a header field was not sent");
        const HttpResponse failed = errorReply(500, "Internal Server Error");
        head = replyHead(failed, !keepAlive_);
        co_return co_await writeAll(&*head, &failed.body);
    }
    co_return co_await writeAll(&*head, withBody ? &response->body : &none);
}

asio::awaitable<void> Connection::refuseWith(const HttpResponse* response) {
    keepAlive_ = false;
    const bool sent = co_await reply(response, true);
    if (sent)
        co_await closeGracefully();
    closeNow();
}

asio::awaitable<void> Connection::refuse(int status, const char* message) {
    const HttpResponse response = errorReply(status, message);
    co_await refuseWith(&response);
}

asio::awaitable<void> Connection::refuseBusy() {
    HttpResponse busy =
        errorReply(503, "The server is receiving too many request bodies; try again shortly");
    busy.withHeader("Retry-After", "1");
    co_await refuseWith(&busy);
}

asio::awaitable<void> Connection::refuseCrowded() {
    HttpResponse crowded =
        errorReply(503, "The server has too many open connections; try again shortly");
    crowded.withHeader("Retry-After", "1");
    co_await refuseWith(&crowded);
}

asio::awaitable<Connection::Read> Connection::readRequestStart() {
    if (in_.size() > 0 || id_ == 0) {
        const Read read = co_await readMore();
        co_return read;
    }
    shared_.roster.idle(id_, [this] { closeNow(); });
    const Read read = co_await readMore();
    shared_.roster.busy(id_);
    co_return read;
}

asio::awaitable<void> Connection::closeGracefully() {
    // The client may still be sending what it will never be answered for;
    // closing on unread bytes would reset the connection and lose the answer.
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    arm(Deadline::Linger, limits_.linger);
    for (;;) {
        in_.consume(in_.size());
        const Read read = co_await readMore();
        if (read != Read::Data)
            break;
    }
    closeNow();
}

asio::awaitable<void> Connection::serve() {
    try {
        for (;;) {
            const bool more = co_await serveOne();
            if (!more)
                break;
        }
    } catch (const std::exception& e) {
        qWarning("connection ended: %s", e.what());
    }
    closeNow();
    shared_.roster.leave(id_);
}

asio::awaitable<bool> Connection::serveOne() {
    const qsizetype headCap = kHeadCap;
    bool headStarted = false;
    arm(Deadline::Idle, limits_.idleTimeout);
    qsizetype scanned = 0;
    qsizetype headLength = -1;
    for (;;) {
        // Blank lines before a request are allowed and skipped.
        while (buffered().startsWith("\r\n")) {
            in_.consume(2);
            scanned = 0;
        }
        const HeadEnd end = findHeadEnd(buffered(), scanned);
        if (end.bareLineFeed) {
            co_await refuse(400, "Header lines must end in CRLF");
            co_return false;
        }
        if (end.length > headCap || (end.length < 0 && buffered().size() > headCap)) {
            co_await refuse(431, "The request head is too large");
            co_return false;
        }
        if (end.length >= 0) {
            headLength = end.length;
            break;
        }
        // From its first byte a head has a deadline of its own, however
        // steadily it trickles in.
        if (!headStarted && in_.size() > 0) {
            arm(Deadline::Head, limits_.headDeadline);
            headStarted = true;
        }
        const Read read = co_await readRequestStart();
        if (read == Read::TimedOut && expired_ == Deadline::Head) {
            co_await refuse(408, "The request was not completed in time");
            co_return false;
        }
        if (read != Read::Data)
            co_return false; // gone, or idle past the limit: nothing to answer
    }
    disarm();

    if (const auto refused = checkHeadLines(buffered().first(headLength))) {
        co_await refuse(refused->status, refused->message.constData());
        co_return false;
    }
    RequestParser parser;
    parser.header_limit(std::uint32_t(headCap + 4));
    parser.body_limit(boost::none); // set from the route once the head is read
    error_code parsed;
    parser.put(asio::buffer(in_.data().data(), std::size_t(headLength)), parsed);
    in_.consume(std::size_t(headLength));
    if (parsed || !parser.is_header_done()) {
        co_await refuse(400, "Malformed request head");
        co_return false;
    }

    const auto& message = parser.get();
    HttpRequest request;
    request.method = toBytes(message.method_string()).toUpper();
    for (const auto& field : message)
        request.headers.append({toBytes(field.name_string()), toBytes(field.value())});
    const bool http11 = message.version() == 11;
    const QByteArray target = toBytes(message.target());
    if (!setTarget(request, target)) {
        co_await refuse(400, "Malformed request target");
        co_return false;
    }
    const std::variant<Framing, Refusal> framed = framingOf(request, http11);
    if (const Refusal* refused = std::get_if<Refusal>(&framed)) {
        co_await refuse(refused->status, refused->message.constData());
        co_return false;
    }
    const Framing framing = std::get<Framing>(framed);
    keepAlive_ = keepsAlive(request, http11);
    http11_ = http11;
    if (framing.kind == BodyFraming::None ||
        (framing.kind == BodyFraming::Length && framing.length == 0))
        co_return co_await answer(&request);
    co_return co_await readBodyAndAnswer(&parser, &request, &framing, http11);
}

asio::awaitable<bool> Connection::readBodyAndAnswer(RequestParser* parsing, HttpRequest* head,
                                                    const Framing* framed, bool http11) {
    RequestParser& parser = *parsing;
    HttpRequest& request = *head;
    const Framing& framing = *framed;
    // The key and the route are judged from the head alone: a refused
    // client never gets to send, nor the server to hold, its body.
    auto screening = [head = request](RequestHandler& handler) { return handler.screen(head); };
    Screening screened;
    asio::steady_timer screenedNow(socket_.get_executor(), Clock::time_point::max());
    submitToWorker(shared_.pool, screening, &screened, &screenedNow);
    co_await screenedNow.async_wait(kAwait);
    if (screened.refusal) {
        co_await refuseWith(&*screened.refusal);
        co_return false;
    }
    const BodyCap cap = bodyCapFor(request.method, request.path, limits_.uploadBytes);
    const HttpResponse tooLarge = bodyTooLarge(cap);
    if (framing.kind == BodyFraming::Length && framing.length > cap.bytes) {
        co_await refuseWith(&tooLarge);
        co_return false;
    }
    // A chunked body starts as a small one would, and holds more as it grows.
    BodyLease lease(shared_.budget, holderOf(screened.account, peer_));
    if (!lease.holdAtLeast(framing.kind == BodyFraming::Length ? framing.length
                                                               : tw::limits::kSmallBodyBytes)) {
        co_await refuseBusy();
        co_return false;
    }
    parser.body_limit(std::uint64_t(cap.bytes));
    parser.eager(true);
    if (expectsContinue(request, http11) && in_.size() == 0) {
        const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
        const QByteArray none;
        const bool sent = co_await writeAll(&interim, &none);
        if (!sent) {
            closeNow();
            co_return false;
        }
    }

    // The body must keep coming at the floor rate, judged window by window;
    // a window may ask no more than what is still missing.
    const qint64 windowMs = qint64(limits_.bodyRateWindow.count());
    const qint64 perWindow = limits_.bodyFloorBytesPerSecond * windowMs / 1000;
    const auto neededInWindow = [&] {
        if (framing.kind != BodyFraming::Length)
            return perWindow;
        return std::min(perWindow, framing.length - qint64(parser.get().body().size()));
    };
    qint64 needed = neededInWindow();
    qint64 arrived = 0;
    bool windowStarted = false;
    for (;;) {
        // The parser is given at most a head's worth at a time: a chunk line
        // or trailer longer than that never completes within what it is
        // given, and is refused below before the parser would take a
        // trailer field too long for it.
        bool stalled = false;
        while (in_.size() > 0 && !stalled && !parser.is_done()) {
            error_code ec;
            const std::size_t given = std::min(in_.size(), std::size_t(kHeadCap));
            const std::size_t taken = parser.put(asio::buffer(in_.data().data(), given), ec);
            in_.consume(taken);
            if (ec == http::error::body_limit) {
                co_await refuseWith(&tooLarge);
                co_return false;
            }
            if (ec && ec != http::error::need_more) {
                co_await refuse(400, "Malformed request body");
                co_return false;
            }
            stalled = taken == 0;
        }
        if (parser.is_done())
            break;
        if (in_.size() >= std::size_t(kHeadCap)) {
            if (startsLastChunk(buffered()))
                co_await refuse(431, "The request's trailer is too large");
            else
                co_await refuse(400, "Malformed request body");
            co_return false;
        }
        if (framing.kind == BodyFraming::Chunked &&
            !lease.holdAtLeast(qint64(parser.get().body().size()), kChunkedHoldStep)) {
            co_await refuseBusy();
            co_return false;
        }
        if (!windowStarted) {
            arm(Deadline::BodyWindow, limits_.bodyRateWindow);
            windowStarted = true;
        }
        const Read read = co_await readMore();
        if (read == Read::Data) {
            arrived += qint64(lastRead_);
            continue;
        }
        if (read == Read::TimedOut && expired_ == Deadline::BodyWindow) {
            if (arrived >= needed) {
                arrived = 0;
                needed = neededInWindow();
                arm(Deadline::BodyWindow, limits_.bodyRateWindow);
                continue;
            }
            co_await refuse(408, "The request body arrived too slowly");
            co_return false;
        }
        co_return false;
    }
    disarm();
    request.body = std::move(parser.get().body());
    co_return co_await answer(&request);
}

asio::awaitable<bool> Connection::answer(HttpRequest* request) {
    // A HEAD reply announces the length a GET would have but carries no body:
    // the client reads none, so any bytes sent would be taken for the next reply.
    const bool withBody = request->method != "HEAD";
    const Lane lane = laneOf(*request);
    QByteArray holder;
    if (lane == Lane::Long)
        holder = holderOf(claimedAccount(*request), peer_);
    const auto stream = std::make_shared<ReplyStream>(kReplyStreamBytes);
    // Shared with what the worker posts, which may run after this returns.
    const auto changed =
        std::make_shared<asio::steady_timer>(socket_.get_executor(), Clock::time_point::max());
    stream->onChange(
        [changed] { asio::post(changed->get_executor(), [changed] { changed->cancel(); }); });
    request->replyStream = stream;
    shared_.replyStreams.add(stream);
    auto handling = [request = std::move(*request)](RequestHandler& handler) {
        return handler.handle(request);
    };
    HttpResponse response;
    bool done = false;
    submitToWorker(shared_.pool, handling, &response, changed.get(), &done, lane, holder);
    for (;;) {
        const bool streaming = stream->started();
        if (done || streaming)
            break;
        co_await changed->async_wait(kAwait);
    }
    bool sent = false;
    if (stream->started())
        sent = co_await replyStreamed(stream.get(), changed.get(), &done, withBody);
    else if (response.source)
        sent = co_await replyFromSource(&response, withBody, lane, holder);
    else
        sent = co_await reply(&response, withBody);
    // A worker still writing is let go, and its end awaited: it answers
    // into this frame.
    stream->close();
    while (!done)
        co_await changed->async_wait(kAwait);
    if (!sent) {
        closeNow();
        co_return false;
    }
    if (!keepAlive_) {
        co_await closeGracefully();
        co_return false;
    }
    co_return true;
}

asio::awaitable<bool> Connection::replyFromSource(const HttpResponse* response, bool withBody,
                                                 Lane lane, QByteArray holder) {
    // A head that cannot be sent turns into a whole answer of its own.
    if (!replyHead(*response, !keepAlive_))
        co_return co_await reply(response, withBody);
    const bool headSent = co_await reply(response, false);
    if (!headSent || !withBody)
        co_return headSent;
    const std::shared_ptr<const BodySource> source = response->source;
    const QByteArray none;
    qint64 offset = 0;
    while (offset < source->length) {
        const qint64 bytes = std::min(kSourcePieceBytes, source->length - offset);
        auto reading = [source, offset, bytes](RequestHandler& handler) {
            return source->read(handler, offset, bytes);
        };
        std::optional<QByteArray> piece;
        asio::steady_timer read(socket_.get_executor(), Clock::time_point::max());
        submitToWorker(shared_.pool, reading, &piece, &read, nullptr, lane, holder);
        co_await read.async_wait(kAwait);
        // A body that changed or went since its length was announced cannot
        // be completed: the cut connection tells the client so.
        if (!piece || piece->isEmpty() || piece->size() > bytes)
            co_return false;
        const bool written = co_await writeAll(&*piece, &none);
        if (!written)
            co_return false;
        offset += piece->size();
    }
    co_return true;
}

asio::awaitable<bool> Connection::replyStreamed(ReplyStream* stream, asio::steady_timer* changed,
                                                const bool* done, bool withBody) {
    const bool chunked = http11_;
    if (!chunked)
        keepAlive_ = false; // the body ends where the connection does
    const std::optional<HttpResponse> head = stream->takeHead();
    const std::optional<QByteArray> headBytes = streamedReplyHead(*head, chunked, !keepAlive_);
    if (!headBytes)
        co_return false;
    const QByteArray none;
    const bool headSent = co_await writeAll(&*headBytes, &none);
    if (!headSent || !withBody)
        co_return headSent;
    // Each chunk's closing line break goes out with what follows it.
    QByteArray before;
    for (;;) {
        bool finished = false;
        const QByteArray bytes = stream->take(finished);
        if (!bytes.isEmpty()) {
            const QByteArray size =
                chunked ? before + QByteArray::number(bytes.size(), 16) + "\r\n" : QByteArray();
            const bool written = co_await writeAll(&size, &bytes);
            if (!written)
                co_return false;
            before = "\r\n";
        }
        if (finished) {
            const QByteArray last = chunked ? before + "0\r\n\r\n" : QByteArray();
            const bool written = co_await writeAll(&last, &none);
            co_return written;
        }
        // Ended without finishing: it failed midway, and the reply cannot
        // be completed.
        if (bytes.isEmpty() && *done)
            co_return false;
        if (bytes.isEmpty())
            co_await changed->async_wait(kAwait);
    }
}

} // namespace

asio::awaitable<void> serveConnection(tcp::socket& socket, IntakeShared& shared,
                                      ConnectionRoster::Id id) {
    const auto executor = socket.get_executor();
    const auto connection = std::make_shared<Connection>(std::move(socket), shared, id);
    asio::co_spawn(executor, Connection::watch(connection), asio::detached);
    co_await connection->serve();
}

asio::awaitable<void> refuseConnection(tcp::socket& socket, IntakeShared& shared) {
    const auto executor = socket.get_executor();
    const auto connection = std::make_shared<Connection>(std::move(socket), shared, 0);
    asio::co_spawn(executor, Connection::watch(connection), asio::detached);
    co_await connection->refuseCrowded();
}

} // namespace lb
