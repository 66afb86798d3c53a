/*
 * Talks to an auth service over HTTP and keeps one session, both in memory and in a SessionStore
 * under a storage key. Every session lookup first loads the stored copy once, with concurrent
 * callers sharing that load through a Latch. A session close to expiry is refreshed, and
 * concurrent refreshes share one RefreshState. Requests go through sendAuth, which repeats
 * transient failures, and sendChecked, which turns failed replies into AuthError and drops the
 * session when the server says it is gone. Session changes are written through persist, which runs
 * one store write at a time, and are announced to listeners and the authEvent signal. A ticker,
 * numbered by generation, refreshes ahead of expiry while the application is active.
 */
#include "backend/AuthClient.h"

#include "backend/BackendErrors.h"
#include "backend/Latch.h"
#include "backend/Pkce.h"
#include "backend/RequestErrors.h"
#include "backend/SessionStore.h"
#include "models/JsonReader.h"

#include <QCoro/QCoroSignal>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Repeats after the first try, so a request is sent at most three times.
constexpr int kMaxAuthRepeats = 2;

// Request timeouts and server or gateway trouble, which a later try may not meet. Client errors
// such as 400 or 401 are returned as they are.
bool repeatableAuthStatus(int status) {
    switch (status) {
    case 408:
    case 500:
    case 502:
    case 503:
    case 504:
    case 520:
    case 521:
    case 522:
    case 523:
    case 524:
    case 530:
        return true;
    default:
        return false;
    }
}

// Failures where the request may not have reached the server, or the network
// dropped it on the way: worth one more try.
bool repeatableTransport(QNetworkReply::NetworkError code) {
    switch (code) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Codes by which the server says the kept session is gone for good.
bool removesSession(const std::optional<QString>& code) {
    // A reply without a code never removes the session.
    return code && (*code == u"session_not_found" || *code == u"session_expired" ||
                    *code == u"refresh_token_not_found" || *code == u"refresh_token_already_used");
}

} // namespace

// ---- AuthEventListener ------------------------------------------------------

AuthEventListener::~AuthEventListener() = default;

// Events that arrive before the initial one are held back, so a listener always reads
// InitialSession first.
void AuthEventListener::deliver(const AuthEvent& event) {
    if (!m_initialDelivered) {
        m_beforeInitial.append(event);
        return;
    }
    m_queue.enqueue(event);
    wake();
}

void AuthEventListener::wake() {
    // Each wait gets its own one-shot gate, opened at most once: several events
    // in one turn of the event loop must not resume a finished wait twice.
    if (auto waiting = std::move(m_wake))
        waiting->open();
}

// The initial event goes first, then the held events in their arrival order. From here on, deliver
// queues directly.
void AuthEventListener::deliverInitial(const AuthEvent& event) {
    m_queue.enqueue(event);
    for (const AuthEvent& later : std::as_const(m_beforeInitial))
        m_queue.enqueue(later);
    m_beforeInitial.clear();
    m_initialDelivered = true;
    wake();
}

// Several waiters can share one gate, because a gate is only created when none exists. After
// waking, one waiter may find the queue emptied by another and loops to wait on a fresh gate.
QCoro::Task<AuthEvent> AuthEventListener::next() {
    while (m_queue.isEmpty()) {
        if (!m_wake)
            m_wake = std::make_shared<Latch>();
        // A local copy keeps the latch alive, because wake() moves m_wake out before opening it.
        const std::shared_ptr<Latch> gate = m_wake;
        co_await gate->wait();
    }
    co_return m_queue.dequeue();
}

// ---- AuthClient -------------------------------------------------------------

struct AuthClient::RefreshState {
    // Shared by the refreshing coroutine and every caller that joins it; done opens only after
    // session or error is set.
    Latch done;
    std::optional<AuthSession> session;
    std::exception_ptr error;
};

AuthClient::AuthClient(HttpClient& http, QUrl authBase, QString storageKey, SessionStore& store,
                       QObject* parent)
    : QObject(parent), m_http(http), m_base(std::move(authBase)),
      m_storageKey(std::move(storageKey)), m_store(store) {}

AuthClient::~AuthClient() = default;

// For example, host db.local with port 54321 gives "sb-db.local:54321-auth-token"; without a port
// there is no colon part.
QString AuthClient::storageKeyFor(const QUrl& baseUrl) {
    QString host = baseUrl.host();
    if (baseUrl.port() != -1)
        host += u':' + QString::number(baseUrl.port());
    return u"sb-"_s + host + u"-auth-token"_s;
}

std::optional<AuthUser> AuthClient::currentUser() const {
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

HttpRequest AuthClient::makeRequest(const QByteArray& method, const QString& path,
                                    const QList<QueryItem>& query, std::optional<QByteArray> body) {
    HttpRequest request{method, http::buildUrl(m_base, path.toUtf8(), query),
                        m_http.commonHeaders(), std::move(body)};
    request.setHeader("X-Supabase-Api-Version", "2024-01-01");
    // Content-Type is set only when there is a body; the logout request sends none.
    if (request.body)
        request.setHeader("Content-Type", "application/json");
    return request;
}

QCoro::Task<HttpResponse> AuthClient::sendAuth(HttpRequest request) {
    Clock& clock = m_http.clock();
    for (int repeat = 0;; ++repeat) {
        if (repeat > 0)
            co_await clock.sleep(std::chrono::milliseconds(500 << (repeat - 1)));
        // On the last allowed try, a failure is passed on instead of repeated.
        const bool mayRepeat = repeat < kMaxAuthRepeats;
        HttpResponse response;
        try {
            response = co_await m_http.send(request);
        } catch (const TransportError& error) {
            if (mayRepeat && repeatableTransport(error.code()))
                continue;
            throw;
        }
        // A status that is not repeatable is returned even when it is a failure; callers check
        // isSuccess themselves.
        if (mayRepeat && repeatableAuthStatus(response.status))
            continue;
        co_return response;
    }
}

// Always throws. It is a coroutine only because dropping the session awaits persist. Without a
// refreshToken (sign-in, sign-up, reset), the session is never dropped.
QCoro::Task<void> AuthClient::throwReplyError(const HttpResponse& response,
                                              std::optional<QString> refreshToken) {
    const AuthError error = backend_errors::authError(response);
    if (!removesSession(error.code()))
        throw error;
    // The refusal speaks for the session the request was sent with; one the
    // user started since then must survive it.
    if (m_session && refreshToken && m_session->refreshToken == *refreshToken) {
        m_session.reset();
        // Marks loading as done, so a store read still running cannot bring the dropped copy back
        // (see the !m_loaded check below).
        m_loaded = true;
        emitEvent(AuthEventKind::SignedOut, std::nullopt);
        co_await persist();
    }
    throw AuthError(u"Auth session missing."_s, error.code(), error.status());
}

// The first caller reads the store and later callers wait on the same latch. A store error or an
// unparsable copy leaves no session, which is the same as signed out.
QCoro::Task<void> AuthClient::loadStoredSession() {
    if (m_loaded)
        co_return;
    if (m_loading) {
        const auto loading = m_loading;
        co_await loading->wait();
        co_return;
    }
    const auto loading = std::make_shared<Latch>();
    m_loading = loading;
    QPointer self(this);

    std::optional<QByteArray> bytes;
    try {
        bytes = co_await m_store.load(m_storageKey);
    } catch (...) {
        // An unreadable store is the same as an empty one: the user signs in again.
    }
    if (!self) {
        // Waiters must be released even when the client is gone; the shared_ptr keeps the latch
        // alive.
        loading->open();
        co_return;
    }
    // A sign-in that finished while the store was read wins over the old copy.
    if (!m_loaded && bytes) {
        try {
            const QJsonObject object = json::parseObject(*bytes);
            m_session = AuthSession::fromJson(JsonReader(object, nullptr), 0);
        } catch (const Error&) {
            m_session.reset();
        }
    }
    m_loaded = true;
    // The slot is cleared before the latch opens, so resumed waiters see no load in progress.
    m_loading.reset();
    loading->open();
}

QCoro::Task<AuthSession> AuthClient::session() {
    QPointer self(this);
    co_await loadStoredSession();
    if (!self || !m_session)
        throw AuthError::sessionMissing();
    // Returns the kept session while at least kRefreshMarginSeconds remain before expiresAt. A
    // session closer to expiry, or already past it, is refreshed.
    if (m_session->expiresAt - m_http.clock().nowSeconds() >= kRefreshMarginSeconds)
        co_return AuthSession(*m_session); // a copy: QCoro would move from an lvalue
    co_return co_await refreshSession();
}

QCoro::Task<QByteArray> AuthClient::bearerForRequest() {
    std::optional<QString> token;
    try {
        AuthSession current = co_await session();
        token = current.accessToken;
    } catch (...) {
        // Nobody signed in, or the refresh failed: the backend answers as for
        // an anonymous caller.
    }
    // Without a token, the service's public bearer is sent instead.
    QByteArray bearer = token ? "Bearer " + token->toUtf8() : m_http.publicBearer();
    co_return bearer;
}

QCoro::Task<AuthSession> AuthClient::refreshSession() {
    QPointer self(this);
    co_await loadStoredSession();
    if (!self)
        throw AuthError::sessionMissing();
    // Joins a running refresh instead of sending the same refresh token a second time; every
    // joiner gets the same session or the same exception.
    if (m_refresh) {
        const auto shared = m_refresh;
        co_await shared->done.wait();
        if (shared->error)
            std::rethrow_exception(shared->error);
        co_return AuthSession(*shared->session); // other waiters read it too
    }
    if (!m_session)
        throw AuthError::sessionMissing();

    const auto state = std::make_shared<RefreshState>();
    m_refresh = state;
    try {
        state->session = co_await doRefresh(m_session->refreshToken);
    } catch (...) {
        state->error = std::current_exception();
    }
    // The slot is cleared before done opens, so a caller arriving afterwards starts a new refresh.
    // self is checked first because the client may be gone.
    if (self && m_refresh == state)
        m_refresh.reset();
    state->done.open();
    if (state->error)
        std::rethrow_exception(state->error);
    co_return AuthSession(*state->session); // waiters resume after this
}

QCoro::Task<QByteArray> AuthClient::sendChecked(HttpRequest request,
                                                std::optional<QString> refreshToken) {
    QPointer self(this);
    const HttpResponse response = co_await sendAuth(std::move(request));
    if (!self)
        throw AuthError::sessionMissing();
    // throwReplyError never returns normally, so only a successful reply gets past this line.
    if (!response.isSuccess())
        co_await throwReplyError(response, std::move(refreshToken));
    co_return QByteArray(response.body);
}

QCoro::Task<AuthSession> AuthClient::doRefresh(QString refreshToken) {
    QPointer self(this);
    HttpRequest request = makeRequest("POST", u"token"_s, {{u"grant_type"_s, u"refresh_token"_s}},
                                      http::jsonBody({{"refresh_token"_L1, refreshToken}}));
    // The token is passed on, so a "session gone" reply drops the session only if it still holds
    // this token.
    const QByteArray body = co_await sendChecked(std::move(request), refreshToken);
    AuthSession fresh = sessionFromReply(json::parseObject(body));
    // A sign-out or new sign-in while the refresh ran must not be undone by it.
    if (!m_session || m_session->refreshToken != refreshToken)
        co_return fresh;
    // The new session is stored before TokenRefreshed is announced.
    co_await keepSession(fresh);
    if (self)
        emitEvent(AuthEventKind::TokenRefreshed, fresh);
    co_return fresh;
}

AuthSession AuthClient::sessionFromReply(const QJsonObject& reply) const {
    return AuthSession::fromJson(JsonReader(reply, nullptr), m_http.clock().nowSeconds());
}

QCoro::Task<AuthSession> AuthClient::startSession(AuthSession session) {
    QPointer self(this);
    co_await keepSession(session);
    if (self)
        emitEvent(AuthEventKind::SignedIn, session);
    co_return AuthSession(session); // a copy: QCoro would move from the parameter
}

QCoro::Task<void> AuthClient::keepSession(std::optional<AuthSession> session) {
    m_session = std::move(session);
    // Setting m_loaded stops a slower stored read from overwriting a session set here.
    m_loaded = true;
    co_await persist();
}

QCoro::Task<void> AuthClient::persist() {
    QPointer self(this);
    // Several writers can wake on one storeIdle signal. The first one sets busy again, so the
    // others loop and wait for the next signal.
    while (m_storeBusy) {
        co_await qCoro(this, &AuthClient::storeIdle);
        if (!self)
            co_return;
    }
    m_storeBusy = true;
    // Writes what is current when the store is free, so the last change always
    // ends up stored even when writes overlap.
    const std::optional<AuthSession> snapshot = m_session;
    try {
        if (snapshot) {
            const QByteArray body = http::jsonBody(snapshot->toJson());
            co_await m_store.save(m_storageKey, body);
        } else {
            co_await m_store.remove(m_storageKey);
        }
    } catch (...) {
        // The session stays usable for this run; the store reports its own trouble.
    }
    // If the client was destroyed during the write, its members are not touched.
    if (!self)
        co_return;
    m_storeBusy = false;
    Q_EMIT storeIdle();
}

QCoro::Task<AuthSession> AuthClient::signIn(QString email, QString password) {
    HttpRequest request =
        makeRequest("POST", u"token"_s, {{u"grant_type"_s, u"password"_s}},
                    http::jsonBody({{"email"_L1, email}, {"password"_L1, password}}));
    const QByteArray body = co_await sendChecked(std::move(request));
    AuthSession session = sessionFromReply(json::parseObject(body));
    co_return co_await startSession(std::move(session));
}

QCoro::Task<QJsonObject> AuthClient::proofKeyFields() {
    const QString verifier = pkce::makeVerifier();
    const QString challenge = pkce::challenge(verifier);
    // The verifier is saved under the storage key plus "-code-verifier". Only the challenge and
    // its method go into the request.
    const QString key = m_storageKey + u"-code-verifier"_s;
    const QByteArray stored = verifier.toUtf8();
    try {
        co_await m_store.save(key, stored);
    } catch (...) {
        // The verifier is only needed by a later code exchange this program never makes.
    }
    QJsonObject fields;
    fields.insert("code_challenge"_L1, challenge);
    fields.insert("code_challenge_method"_L1, pkce::method(verifier, challenge));
    co_return fields;
}

QCoro::Task<std::variant<AuthUser, AuthSession>> AuthClient::signUp(QString email,
                                                                    QString password) {
    QPointer self(this);
    QJsonObject body = co_await proofKeyFields();
    if (!self)
        throw AuthError::sessionMissing();
    body.insert("email"_L1, email);
    body.insert("password"_L1, password);
    HttpRequest request = makeRequest("POST", u"signup"_s, {}, http::jsonBody(body));
    const QByteArray reply = co_await sendChecked(std::move(request));

    const QJsonObject object = json::parseObject(reply);
    // A reply without an access token is a user still waiting for confirmation. No session is kept
    // and no event is sent.
    if (!object.contains("access_token"_L1))
        co_return AuthUser::fromJson(JsonReader(object, nullptr));
    AuthSession session = sessionFromReply(object);
    co_return co_await startSession(std::move(session));
}

QCoro::Task<void> AuthClient::resetPasswordForEmail(QString email) {
    QPointer self(this);
    QJsonObject body = co_await proofKeyFields();
    if (!self)
        throw AuthError::sessionMissing();
    body.insert("email"_L1, email);
    HttpRequest request = makeRequest("POST", u"recover"_s, {}, http::jsonBody(body));
    co_await sendChecked(std::move(request));
}

QCoro::Task<void> AuthClient::signOut() {
    QPointer self(this);
    co_await loadStoredSession();
    if (!self || !m_session)
        co_return;

    const QByteArray accessToken = m_session->accessToken.toUtf8();
    // The session is cleared and the sign-out announced before the network call, so the user is
    // signed out locally even if the logout request fails.
    m_session.reset();
    emitEvent(AuthEventKind::SignedOut, std::nullopt);
    co_await persist();
    if (!self)
        co_return;

    HttpRequest request = makeRequest("POST", u"logout"_s, {{u"scope"_s, u"global"_s}}, {});
    // Uses the saved access token, since m_session is already empty.
    request.setHeader("Authorization", "Bearer " + accessToken);
    const HttpResponse response = co_await sendAuth(std::move(request));
    if (response.isSuccess())
        co_return;
    // The server no longer knowing the token or user is what signing out wants.
    if (response.status == 401 || response.status == 403 || response.status == 404)
        co_return;
    // Other failures are thrown, but the local sign-out has already happened.
    throw backend_errors::authError(response);
}

// The caller owns the listener. sendInitialEvent is started without being awaited, so
// InitialSession arrives only once the session lookup ends.
std::unique_ptr<AuthEventListener> AuthClient::listen() {
    std::unique_ptr<AuthEventListener> listener(new AuthEventListener());
    m_listeners.append(listener.get());
    sendInitialEvent(listener.get());
    return listener;
}

QCoro::Task<void> AuthClient::sendInitialEvent(QPointer<AuthEventListener> listener) {
    std::optional<AuthSession> current;
    try {
        current = co_await session();
    } catch (...) {
        // No session, or it could not be refreshed: the listener starts signed out.
    }
    if (listener)
        listener->deliverInitial({AuthEventKind::InitialSession, current});
}

void AuthClient::emitEvent(AuthEventKind kind, const std::optional<AuthSession>& session) {
    const AuthEvent event{kind, session};
    // Null entries are removed before each delivery.
    m_listeners.removeAll(nullptr);
    // Loops over a copy, so the loop is unaffected if the list changes while events are delivered.
    const auto listeners = m_listeners;
    for (const auto& listener : listeners)
        if (listener)
            listener->deliver(event);
    Q_EMIT authEvent(event);
}

void AuthClient::setApplicationActive(bool active) {
    if (active) {
        // A new generation replaces any running ticker; the old one sees the
        // change after its sleep and ends.
        m_tickerGeneration += isTickerRunning() ? 2 : 1;
        runTicker(m_tickerGeneration);
    } else if (isTickerRunning()) {
        ++m_tickerGeneration;
    }
}

QCoro::Task<void> AuthClient::runTicker(quint64 generation) {
    QPointer self(this);
    Clock& clock = m_http.clock();
    while (self && m_tickerGeneration == generation) {
        try {
            co_await tick();
        } catch (...) {
            // A failed automatic refresh is dropped; the next lookup tries again.
        }
        // Checked again after tick, since tick awaits and the generation may have moved on.
        if (!self || m_tickerGeneration != generation)
            co_return;
        co_await clock.sleep(std::chrono::milliseconds(kTickMs));
    }
}

QCoro::Task<void> AuthClient::tick() {
    QPointer self(this);
    co_await loadStoredSession();
    if (!self || !m_session)
        co_return;
    const double remaining = m_session->expiresAt - m_http.clock().nowSeconds();
    // Whole tick intervals left before expiry, truncated toward zero. For example, 95 s left with
    // a 30 s tick gives trunc(3.17) = 3. A session past expiry gives a negative count and is
    // refreshed.
    const auto ticks = static_cast<long long>(std::trunc(remaining / (kTickMs / 1000.0)));
    if (ticks <= kTickThreshold)
        co_await refreshSession();
}
